// nurax::ob::gui::CampaignScreen, the campaign map: one button per level and
// per sub-level, laid out from the player's campaign state (fresh start,
// fixed position while continuing, or free choice in single-game mode), and
// the start of a game at the selected stage.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/stage.h"
#include "gui/screen_bases.h"

namespace nurax::lark {
class ImageTextPushButton;
}

namespace nurax::ob::core {
class CampaignPlayer;
class Session;
}  // namespace nurax::ob::core

namespace nurax::ob::gui {

class LevelButton;
class SessionControllerBase;
class SubLevelButton;

class CampaignScreen : public BasicScreen {
 public:
  static constexpr const char* skin_key = "menu/campaign";

  // launch_on_focus: the first focus shows the game screen at once;
  // continuing: the map stays at the player's stored stage.
  static std::shared_ptr<CampaignScreen> create(ScreenSystem* system, bool launch_on_focus, bool continuing);
  CampaignScreen(ScreenSystem* system, bool launch_on_focus, bool continuing);
  ~CampaignScreen() override;

  // Lays the map out, unless the game is to be launched at once.
  void on_focus() override;
  void calculate() override;
  void on_cancel() override;
  void draw(Lark::Graphics* g) override;

  // "/start": removes the autosave, stores the selected stage, begins a new
  // run when not continuing, then opens the help (while the player wants it)
  // or the game screen.
  void start_game();
  // "/stats": the campaign-wide statistics over the map.
  void show_stats();
  // A level button's click: in a fresh campaign, the start moves to the
  // first sub-level of a level already reached.
  void select_start_level(std::uint32_t level);
  // A second click on the selected stage starts it; otherwise single-game
  // mode selects any sub-level and a fresh campaign may move back to an
  // earlier level.
  void on_sub_level_click(std::uint32_t level, std::uint32_t sub_level);

  bool launch_on_focus() const { return launch_on_focus_; }
  bool continuing() const { return continuing_; }
  const core::Stage& selected() const { return selected_; }
  std::uint32_t level_count() const { return static_cast<std::uint32_t>(level_buttons_.size()); }
  std::uint32_t sub_level_count(std::uint32_t level) const;
  LevelButton& level_button(std::uint32_t level) const;
  SubLevelButton& sub_level_button(std::uint32_t level, std::uint32_t sub_level) const;
  lark::ImageTextPushButton& start_button() const { return *start_; }
  lark::ImageTextPushButton& back_button() const { return *back_; }
  lark::ImageTextPushButton& stats_button() const { return *stats_; }

 private:
  // The linked system, or the one the screen was made for before it is shown.
  ScreenSystem* system() const;
  SessionControllerBase& controller() const;
  core::Session& session() const;
  core::CampaignPlayer& player() const;
  std::int32_t mode() const;

  void build_buttons();
  void refresh();
  void lay_out_from_level(std::uint32_t level);
  void select_any(std::uint32_t level, std::uint32_t sub_level);
  void apply_selection();
  bool holds_record(std::uint32_t level, std::uint32_t sub_level) const;
  void update_tooltip(std::uint32_t level, std::uint32_t sub_level, bool shown);
  const std::string& sub_level_id(std::uint32_t level, std::uint32_t sub_level) const;
  void show_game_after_help();
  void show_game();

  bool launch_on_focus_;
  bool continuing_;
  ScreenSystem* system_;
  std::unique_ptr<lark::ImageTextPushButton> start_;
  std::unique_ptr<lark::ImageTextPushButton> back_;
  std::unique_ptr<lark::ImageTextPushButton> stats_;
  std::vector<std::shared_ptr<LevelButton>> level_buttons_;
  std::vector<std::vector<std::shared_ptr<SubLevelButton>>> sub_level_buttons_;
  core::Stage selected_;
};

}  // namespace nurax::ob::gui
