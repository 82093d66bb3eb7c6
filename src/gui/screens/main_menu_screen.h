// nurax::ob::gui::MainMenuScreen, the game's main menu: makes sure a player
// is current on every focus and greets them, and opens every other menu
// screen (play, options, results, help, player, trophy room, quit) and the
// publisher's web page.
#pragma once

#include <memory>
#include <string>

#include "gui/screen_bases.h"
#include "gui/screens/continue_saved_game_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/screens/select_game_mode_screen.h"
#include "gui/url_launcher.h"
#include "lark/gui/oriented_string.h"

namespace nurax::lark {
class ImagePushButton;
class StaticString;
}  // namespace nurax::lark

namespace nurax::ob::core {
class CampaignPlayer;
class Session;
}  // namespace nurax::ob::core

namespace nurax::ob::gui {

class MainMenuScreen : public BasicScreen {
 public:
  static constexpr const char* skin_key = "menu/main";
  // In the current folder (the program's folder).
  static constexpr const char* publisher_shortcut = "website.url";
  static constexpr const char* default_records_file = "data/records.xml";

  static std::shared_ptr<MainMenuScreen> create(ScreenSystem* system);
  // Merges the default records of every sub-level into the session's tables.
  explicit MainMenuScreen(ScreenSystem* system);
  ~MainMenuScreen() override;

  // Makes sure a player is current, then greets them.
  void on_focus() override;
  // The base drawing, then the welcome line.
  void draw(Lark::Graphics* g) override;

  // Nothing with a current player; else the first player's name screen, the
  // last logged player, or the player selection.
  void check_profile();

  void on_play();
  void on_publisher_button();
  void on_options();
  void on_results();
  void on_exit();
  void on_help();
  void on_logoff();
  void on_trophy_room();

  void on_new_player_name(const std::string& name);
  void on_game_mode_result(bool close_first, SelectGameModeScreen::ButtonId id);
  void on_continue_result(ContinueSavedGameScreen::ButtonId id);
  void close_top_screen(OptionsScreen::ButtonId ignored);

  // The publisher's address goes through it (the browser unless replaced;
  // the launcher must outlive the screen).
  void set_url_launcher(UrlLauncher* launcher) { launcher_ = launcher; }

  const lark::OrientedString& welcome() const { return welcome_; }
  const lark::StaticString& publisher_label() const { return *publisher_text_; }
  lark::ImagePushButton& play_button() const { return *play_; }
  lark::ImagePushButton& options_button() const { return *options_; }
  lark::ImagePushButton& results_button() const { return *results_; }
  lark::ImagePushButton& exit_button() const { return *exit_; }
  lark::ImagePushButton& help_button() const { return *help_; }
  lark::ImagePushButton& logoff_button() const { return *logoff_; }
  lark::ImagePushButton& trophy_room_button() const { return *trophy_room_; }
  lark::ImagePushButton& publisher_button() const { return *publisher_; }

 private:
  core::Session* session() const;
  // The current player's campaign state; null without one.
  core::CampaignPlayer* player() const;
  void merge_default_records(core::Session& session);
  void apply_debug_start(core::Session& session, core::CampaignPlayer& player);
  // The rest of play once the mode is known: the campaign map or the offer
  // to continue.
  void play_in_mode();
  void show_campaign(bool launch_on_focus, bool continuing);

  std::unique_ptr<lark::ImagePushButton> play_;
  std::unique_ptr<lark::ImagePushButton> options_;
  std::unique_ptr<lark::ImagePushButton> results_;
  std::unique_ptr<lark::ImagePushButton> exit_;
  std::unique_ptr<lark::ImagePushButton> help_;
  std::unique_ptr<lark::ImagePushButton> logoff_;
  std::unique_ptr<lark::ImagePushButton> trophy_room_;
  std::unique_ptr<lark::ImagePushButton> publisher_;
  std::unique_ptr<lark::StaticString> publisher_text_;
  lark::OrientedString welcome_;
  BrowserUrlLauncher browser_;
  UrlLauncher* launcher_ = &browser_;
};

}  // namespace nurax::ob::gui
