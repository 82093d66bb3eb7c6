// nurax::ob::gui::Interface, the heads-up display over the playfield: stage,
// lives, score, coins, the progress bar, the bonus word's letters and the
// menu button. The desktop pushes every value into it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lark/gui/control.h"

namespace nurax::ob::core {
class Stage;
}

namespace nurax::ob::gui {

class ScreenSystem;

class Interface : public lark::Control {
 public:
  static constexpr const char* skin_key = "menu/game/interface";

  // Reads its skin at once; a missing font, image or value raises.
  Interface(lark::Control* parent, ScreenSystem* screens);
  ~Interface() override;

  void set_score(std::int32_t score);
  void set_lives(std::int32_t lives);
  void set_coins(std::int32_t coins);
  // Numbers counted from 1.
  void set_stage(const core::Stage& stage);
  // 100 shows the whole bar, 0 none of it.
  void set_progress(std::uint32_t percent);
  // UTF-8; one letter per character, every letter dark again.
  void set_word(const std::string& word);
  // Lights the character at the simulation's letter position. An index
  // beyond the word is ignored.
  void activate_letter(std::size_t index);
  void reset_letters();
  // Raised by the menu button; empty does nothing.
  void set_menu_callback(std::function<void()> callback);

  // What the HUD shows, for its owner's checks.
  std::wstring score_text() const;
  std::wstring lives_text() const;
  std::wstring coins_text() const;
  std::wstring stage_text() const;
  math::Dimensions2<int> progress_dimensions() const;
  const std::string& word() const;
  // One flag per character of the word.
  const std::vector<bool>& letters() const;
  // The menu button's click, as a release over it gives it.
  void click_menu();

 protected:
  // The HUD takes no events: clicks on its free area reach the desktop.
  lark::events::InterestFlag accepts_event(const lark::events::Event& event) override;
  lark::events::HandledFlag handle_event(const lark::events::Event& event) override;
  void on_draw(Lark::Graphics* g) override;

 private:
  class Impl_;
  std::unique_ptr<Impl_> impl_;
};

}  // namespace nurax::ob::gui
