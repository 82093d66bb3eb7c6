// nurax::ob::gui::LevelButton and SubLevelButton, the buttons of the campaign
// map: hit area, hover, press and sounds come from the button base; the map
// draws their images and shine/animation spots and sets the flags that
// decide what shows and which reactions are allowed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lark/gui/basic_button.h"

namespace Lark {
class Graphics;
}

namespace nurax::lark {
class AnimationSpot;
}

namespace nurax::ob::gui {

class LevelButton : public lark::BasicButton {
 public:
  // mode: the player's campaign mode (0 campaign, 1 single game).
  LevelButton(lark::Control* parent, const std::string& skin_path, std::int32_t mode);
  ~LevelButton() override;

  // Both redraw only when the flag changes.
  void set_locked(bool locked);
  void set_available(bool available);
  // The selected level is lit: its shine plays from the start.
  void light();
  void unlight();
  void update(float seconds);
  void draw_layers(Lark::Graphics* g);

  bool locked() const;
  bool available() const;
  bool lit() const;
  const lark::AnimationSpot& shine() const;

 protected:
  void on_selected() override;
  void on_deselected() override;
  void on_activated() override;
  void on_deactivated() override;

 private:
  // Unlocked and available: the player may pick this level.
  bool reacts() const;

  struct Parts;
  std::unique_ptr<Parts> parts_;
};

class SubLevelButton : public lark::BasicButton {
 public:
  SubLevelButton(lark::Control* parent, const std::string& skin_path, std::int32_t mode);
  ~SubLevelButton() override;

  // Closing stops both animations.
  void set_open(bool open);
  // Shows the record image in place of the plain one.
  void set_record(bool record);
  void select();
  void deselect();
  void update(float seconds);
  void draw_layers(Lark::Graphics* g);

  bool open() const;
  bool selected() const;
  bool shows_record() const;
  const lark::AnimationSpot& shine() const;
  const lark::AnimationSpot& animation() const;

 protected:
  void on_selected() override;
  void on_deselected() override;
  void on_activated() override;
  void on_deactivated() override;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace nurax::ob::gui
