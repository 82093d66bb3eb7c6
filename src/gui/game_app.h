// nurax::ob::GameApp, the game's application object: the product's
// identity, the start-up order with the files and settings the game reads,
// the answers to the adapter's questions (may the window close, must the
// program exit, which screen system), the play statistics and the shutdown.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/profiles.h"
#include "core/session.h"
#include "gui/app_screens.h"
#include "lark/app/app.h"
#include "lark/services/music_player.h"

namespace nurax::ob {

class GameApp : public lark::App {
 public:
  static constexpr const char* product_name = "Ostrel";
  static constexpr const char* version = "1.0";
  static constexpr const char* internal_name = "Rokul";
  // "-exit_after=<ms>": the run ends by itself that long after Init (tests).
  static constexpr const char* exit_after_option = "-exit_after";

  // Without a factory the game's screen system is made.
  explicit GameApp(gui::AppScreensFactory screens_factory = {});
  // Writes the statistics and finishes the web statistics, then ends the
  // music and the profile store.
  ~GameApp() override;

  void Init() override;
  // Reads the players' file.
  void on_save_set_judged() override;
  void GotFocus() override;
  void LostFocus() override;
  // The web statistics' tick, the adapter's update, then the music's.
  bool UpdateApp() override;
  void on_config_loaded() override;
  bool need_exit() override;
  std::unique_ptr<lark::ScreenSystem> create_screen_system() override;
  bool can_close() override;
  bool HandleCustomCmdLineParam(const std::string& name, const std::string& value) override;
  // The folders the game reads and writes its files in: the players' file,
  // the autosaves, the user's configuration and the cached sounds in the
  // per-user folder, the results and statistics in the machine-wide one.
  std::vector<std::string> SaveSetKeptFolders() const override;

  // The close confirmation's callback.
  void on_close_confirmed() { quit_ = true; }
  bool quit() const { return quit_; }
  // When loading has finished: the skin's cursors, shown as the player chose.
  void install_cursors();

  // "saves\stats.dat" in the machine-wide folder; empty without a session.
  std::string stats_path() const;
  // Missing or damaged files are logged and change nothing.
  void load_stats();
  // A failure is logged; the shutdown goes on.
  void save_stats();
  // The language's property file, then the common one, from the data folder.
  void load_properties();
  // The language's property file in the data folder ("properties_en.xml").
  static std::string language_property_file();

  // "path/@folder" of "Data/publisher.xml" when it is a plain folder name;
  // empty otherwise (and looked for again on the next call).
  static std::string publisher_folder();
  // The per-user and the machine-wide folders of the game's files, with the
  // publisher's folder: each ends with '/', empty when unknown.
  static std::string user_data_folder();
  static std::string machine_data_folder();
  // The session's folders: the game's levels and the folders above.
  static core::SessionFolders session_folders();

  core::Profiles& profiles() { return profiles_; }
  lark::MusicPlayer& music_player() { return music_player_; }
  // The game's screen system; null before Init.
  gui::AppScreens* screens() const;

 private:
  bool quit_ = false;
  core::Profiles profiles_;
  lark::MusicPlayer music_player_;
  gui::AppScreensFactory screens_factory_;
  gui::AppScreens* screens_ = nullptr;  // owned by the adapter
  std::optional<std::uint32_t> exit_after_ms_;
  std::optional<std::uint32_t> started_at_;
};

}  // namespace nurax::ob
