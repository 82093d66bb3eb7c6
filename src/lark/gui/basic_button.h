// nurax::lark::BasicButton, the push-button behaviour under every skinned
// button: hover and press flags followed from the screen system's cursor
// events, four visual states, six hooks, state sounds and callbacks.
#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <string>

#include "lark/gui/control.h"

namespace Lark {
class Image;
}

namespace nurax::lark {

class BasicButton : public Control {
 public:
  using Callback = std::function<void()>;
  using HoverCallback = std::function<void(bool)>;
  using SoundFunction = std::function<void(const std::string&)>;

  // The visual states, as state() numbers them.
  static constexpr int normal_state = 0;
  static constexpr int active_state = 1;
  static constexpr int selected_state = 2;
  static constexpr int disabled_state = 3;

  BasicButton();
  // Reads the input mask and the sound of the skin path (load_skin).
  BasicButton(Control* parent, const std::string& skin_path, const std::string& property_manager_id);
  ~BasicButton() override;

  bool hit_test(const math::Point2<int>& point) override;
  // Only while hovered.
  std::shared_ptr<Tooltip> tooltip() override;

  // An empty function uninstalls the callback.
  void set_on_click(Callback callback);
  // Called on a left double click.
  void set_on_open(Callback callback);
  // True when the cursor enters, false when it leaves.
  void set_on_hover(HoverCallback callback);
  // Stands in for the default sound player.
  void set_sound_function(SoundFunction function);
  // "%state%" in the template is replaced by the event name.
  void set_sound_path(const std::string& path_template);
  const std::string& sound_path() const;

  // Only the opaque pixels of a non-empty mask belong to the button, which
  // then switches the application's hand cursor itself.
  void set_input_mask(boost::shared_ptr<Lark::Image> mask);
  const boost::shared_ptr<Lark::Image>& button_mask() const;
  void use_own_hand_cursor();
  void use_widget_hand_cursor();

  // A programmatic press is a click.
  void set_pressed(bool pressed);
  void release();
  bool pressed() const;
  bool hovered() const;
  // disabled_state when disabled, else selected while pressed, else active
  // while hovered, else normal.
  int state() const;
  // "normal", "active", "selected", "disabled"; empty for any other number.
  static std::string state_name(int state);

  void set_touched(bool touched);
  void clear_touched();
  bool touched() const;

  // Plays the template with "%state%" replaced by the name, through the
  // sound function when one is installed; with an empty template only the
  // sound function hears of it, with the bare name.
  void play_state_sound(const std::string& name);

 protected:
  events::InterestFlag accepts_event(const events::Event& event) override;
  events::HandledFlag handle_event(const events::Event& event) override;
  void on_visibility_changed() override;
  void on_enabled_changed() override;

  virtual void on_selected();
  virtual void on_deselected();
  virtual void on_activated();
  virtual void on_deactivated();
  virtual void on_click();
  virtual void on_open();

  // The image resource "<path>/input_mask" (copied) becomes the mask; the
  // node "<path>/sound" with a "path" gives the sound template.
  void load_skin(const std::string& path);

 private:
  struct State;

  void follow_cursor(bool inside_untaken);
  void show_pointer();

  std::unique_ptr<State> button_;
};

}  // namespace nurax::lark
