// nurax::ob::gui::StatsScreen: the twelve statistics of a game or of the
// campaign beside the best ones, with tooltips naming who reached the best
// values and (for the campaign) at which stage.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/screen_bases.h"
#include "lark/gui/string_spot.h"

namespace nurax::lark {
class Control;
class ImageTextPushButton;
}  // namespace nurax::lark

namespace nurax::ob::core {
class Records;
class Stage;
}  // namespace nurax::ob::core

namespace nurax::ob::gui {

class StatsScreen : public BasicModalScreen {
 public:
  static constexpr const char* skin_key = "menu/mission-complete";
  // Row titles and column headings.
  static constexpr const char* texts_key = "menu/stats-screen";
  static constexpr int row_count = 12;

  enum class ButtonId : std::int32_t { ok = 0 };
  using Callback = std::function<void(ButtonId)>;
  using Spots = std::vector<std::shared_ptr<lark::StringSpot>>;

  static std::shared_ptr<StatsScreen> create(ScreenSystem* system);
  explicit StatsScreen(ScreenSystem* system);
  ~StatsScreen() override;

  // The receiver closes the screen.
  void set_callback(Callback callback);
  void raise_result(ButtonId id);

  // statistics: the campaign-wide form; otherwise the finished stage.
  void set_game_stage(bool statistics, const core::Stage& stage);
  // Builds the headings, the twelve rows and their tooltips; call once.
  void set_results(bool statistics, const core::Records& your, const core::Records& best);

  // The stage line, then the headings and the rows.
  void draw(Lark::Graphics* g) override;

  // Whole minutes and seconds, "mm:ss", at least two digits each; negative
  // or non-numeric times read as 0.
  static std::string format_time(float seconds);
  // Counts are signed: a stage that lost coins shows a minus.
  static std::string format_count(std::uint32_t stored);

  const lark::StringSpot& stage_line() const { return stage_line_; }
  const Spots& heading_spots() const { return headings_; }
  const Spots& table_spots() const { return table_; }
  const std::vector<std::shared_ptr<lark::Control>>& tooltip_areas() const { return tooltip_areas_; }
  lark::ImageTextPushButton& ok_button() const { return *ok_; }

 private:
  struct TextStyle;

  void add_spot(Spots& list, const std::string& text, int x, int y, bool centred, const TextStyle& style);
  void add_text_row(Spots& list, const std::string& title, const std::string& your_text, const std::string& best_text,
                    bool your_has_data, bool best_has_data, int y_base, const TextStyle& style);
  void add_tooltip_area(const std::string& text, int x, int y, int width, int height);

  Callback callback_;
  std::unique_ptr<lark::ImageTextPushButton> ok_;
  lark::StringSpot stage_line_;
  Spots headings_;
  Spots table_;
  std::vector<std::shared_ptr<lark::Control>> tooltip_areas_;
};

}  // namespace nurax::ob::gui
