// nurax::ob::gui::BestResultsScreen: the ten best results of the default
// table (refilled from the skin's default rows when empty), which the
// player may clear after a confirmation.
#pragma once

#include <memory>
#include <vector>

#include "gui/screen_bases.h"
#include "lark/gui/string_spot.h"

namespace nurax::lark {
class ImageTextPushButton;
}

namespace nurax::ob::core {
class Session;
}

namespace nurax::ob::gui {

class BestResultsScreen : public BasicScreen {
 public:
  static constexpr const char* skin_key = "menu/best-results";
  static constexpr unsigned shown_rows = 10;

  using Spots = std::vector<std::shared_ptr<lark::StringSpot>>;

  static std::shared_ptr<BestResultsScreen> create(ScreenSystem* system);
  explicit BestResultsScreen(ScreenSystem* system);
  ~BestResultsScreen() override;

  // Rebuilds the rows, also when a dialog over the screen closes.
  void on_focus() override;
  void on_cancel() override;
  void draw(Lark::Graphics* g) override;

  // Asks for a confirmation; clear_results answers it.
  void on_clear();
  // Empties every results table and saves the empty set.
  void clear_results();

  // Name, then score, for each shown row.
  const Spots& spots() const { return spots_; }
  lark::ImageTextPushButton& cancel_button() const { return *cancel_; }
  lark::ImageTextPushButton& clear_button() const { return *clear_; }

 private:
  core::Session* session() const;

  std::unique_ptr<lark::ImageTextPushButton> cancel_;
  std::unique_ptr<lark::ImageTextPushButton> clear_;
  Spots spots_;
};

}  // namespace nurax::ob::gui
