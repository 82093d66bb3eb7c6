/*
 * Turns cursor events into button behaviour: hover, press, click and open. handle_event tests the
 * position, changes the flags in the shared State and calls the on_ hooks, which play state sounds
 * or run the stored callbacks. set_pressed and release drive the same pressed flag from code,
 * while hiding or disabling the button ends a hover outside the event path. When the button looks
 * after the hand cursor itself, follow_cursor and show_pointer record in hand_shown whether it has
 * put the hand up.
 */
#include "lark/gui/basic_button.h"

#include "foundation/stream/str_map.h"
#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/sound/named_sounds.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/skin.h"

namespace nurax::lark {

namespace {

constexpr int pointer_cursor = 0;
constexpr int hand_cursor = 1;

Lark::LarkAppBase* application() { return dynamic_cast<Lark::LarkAppBase*>(Lark::AppHooks::Current()); }

void set_cursor(int number) {
  if (Lark::LarkAppBase* app = application()) app->SetCursor(number);
}

}  // namespace

struct BasicButton::State {
  Callback on_click;
  Callback on_open;
  HoverCallback on_hover;
  bool pressed = false;
  bool hovered = false;
  boost::shared_ptr<Lark::Image> mask;
  // A template: play_state_sound replaces %state% in it with the name of the state.
  std::string sound_path;
  SoundFunction sound_function;
  // True when the button sets the cursor itself from hit_test, false when the widget shows the
  // hand over its whole area.
  bool own_hand_cursor = false;
  // True while the hand on screen was put there by this button, which then has to take it down
  // again.
  bool hand_shown = false;
  bool touched = false;
};

BasicButton::BasicButton() : button_(std::make_unique<State>()) { set_hand_cursor(true); }

BasicButton::BasicButton(Control* parent, const std::string& skin_path, const std::string& property_manager_id)
    : Control(parent, skin_path, property_manager_id), button_(std::make_unique<State>()) {
  load_skin(skin_path);
  set_hand_cursor(true);
}

// No later event can reach a destroyed button, so a hand it still shows would stay on screen.
BasicButton::~BasicButton() {
  if (button_->own_hand_cursor && button_->hand_shown) set_cursor(pointer_cursor);
}

// The mask can only narrow the control's own area, never extend it.
bool BasicButton::hit_test(const math::Point2<int>& point) {
  if (!Control::hit_test(point)) return false;
  Lark::Image* mask = button_->mask.get();
  if (mask == nullptr) return true;
  const math::Point2<int> origin = absolute_position();
  // Unsigned, so that a point left of or above the control misses too.
  const auto dx = static_cast<unsigned>(point.x - origin.x);
  // A point 5 pixels above the origin gives -5, which as unsigned is 4294967291 and fails the
  // height test below.
  const auto dy = static_cast<unsigned>(point.y - origin.y);
  if (dx >= static_cast<unsigned>(mask->GetWidth()) || dy >= static_cast<unsigned>(mask->GetHeight())) return false;
  // A pixel counts as part of the button unless it is fully transparent.
  return mask->get_pixel(static_cast<int>(dx), static_cast<int>(dy)).mAlpha != 0;
}

std::shared_ptr<Tooltip> BasicButton::tooltip() { return button_->hovered ? Control::tooltip() : nullptr; }

void BasicButton::set_on_click(Callback callback) { button_->on_click = std::move(callback); }

void BasicButton::set_on_open(Callback callback) { button_->on_open = std::move(callback); }

void BasicButton::set_on_hover(HoverCallback callback) { button_->on_hover = std::move(callback); }

void BasicButton::set_sound_function(SoundFunction function) { button_->sound_function = std::move(function); }

void BasicButton::set_sound_path(const std::string& path_template) { button_->sound_path = path_template; }

const std::string& BasicButton::sound_path() const { return button_->sound_path; }

void BasicButton::set_input_mask(boost::shared_ptr<Lark::Image> mask) {
  if (mask) {
    // The widget's hand would also show over the mask's transparent parts; the button's own cursor
    // follows hit_test, which reads the mask.
    use_own_hand_cursor();
  } else {
    set_hand_cursor(true);
  }
  button_->mask = std::move(mask);
}

const boost::shared_ptr<Lark::Image>& BasicButton::button_mask() const { return button_->mask; }

void BasicButton::use_own_hand_cursor() {
  disable_hand_cursor();
  button_->own_hand_cursor = true;
}

void BasicButton::use_widget_hand_cursor() {
  set_hand_cursor(true);
  button_->own_hand_cursor = false;
}

// Pressing from code clicks at once, without waiting for a release. Setting the value it already
// has does nothing, so repeated calls do not click again.
void BasicButton::set_pressed(bool pressed) {
  if (pressed == button_->pressed) return;
  button_->pressed = pressed;
  if (pressed) {
    on_selected();
    on_click();
  } else {
    on_deselected();
  }
}

// Ends a press without a click, and does nothing when the button is not pressed.
void BasicButton::release() {
  if (!button_->pressed) return;
  button_->pressed = false;
  on_deselected();
}

bool BasicButton::pressed() const { return button_->pressed; }

bool BasicButton::hovered() const { return button_->hovered; }

// Disabled wins over pressed, and pressed over hovered.
int BasicButton::state() const {
  if (!enabled()) return disabled_state;
  if (button_->pressed) return selected_state;
  return button_->hovered ? active_state : normal_state;
}

std::string BasicButton::state_name(int state) {
  switch (state) {
    case normal_state:
      return "normal";
    case active_state:
      return "active";
    case selected_state:
      return "selected";
    case disabled_state:
      return "disabled";
    default:
      return std::string();
  }
}

void BasicButton::set_touched(bool touched) { button_->touched = touched; }

void BasicButton::clear_touched() { button_->touched = false; }

bool BasicButton::touched() const { return button_->touched; }

// Without a template the sound function gets the bare name, such as "activated". With the template
// "sounds/%state%.ogg" it gets "sounds/activated.ogg", and that path is played directly when no
// function is set.
void BasicButton::play_state_sound(const std::string& name) {
  if (button_->sound_path.empty()) {
    if (button_->sound_function) button_->sound_function(name);
    return;
  }
  StrMap variables;
  variables.set("%state%", name);
  // A copy, because substitute changes its argument and the template is needed for the next state.
  std::string path = button_->sound_path;
  variables.substitute(path);
  if (button_->sound_function) {
    button_->sound_function(path);
  } else {
    // A missing sound plays silence and is logged once by the sound layer.
    static_cast<void>(play_sound(path, false, true));
  }
}

events::InterestFlag BasicButton::accepts_event(const events::Event& event) {
  return dynamic_cast<const CursorEvent*>(&event) != nullptr;
}

events::HandledFlag BasicButton::handle_event(const events::Event& event) {
  const auto* cursor = dynamic_cast<const CursorEvent*>(&event);
  if (cursor == nullptr) return false;
  const bool taken = event.handled() != nullptr;
  // A lambda, so the hit test and its mask lookup run only for the events that need them.
  const auto inside = [&] { return hit_test(cursor->position()); };

  if (dynamic_cast<const PositionEvent*>(&event) != nullptr) {
    // A move taken by another control counts as outside. It must still be processed, or the hover
    // would never end when something covers the button.
    const bool inside_untaken = !taken && inside();
    events::HandledFlag handled = false;
    if (inside_untaken) {
      if (!button_->hovered) {
        button_->touched = true;
        button_->hovered = true;
        on_activated();
      }
      handled = true;
    } else if (button_->hovered) {
      button_->touched = false;
      button_->hovered = false;
      on_deactivated();
    }
    follow_cursor(inside_untaken);
    return handled;
  }
  if (dynamic_cast<const SelectPressEvent*>(&event) != nullptr) {
    if (taken || !inside()) return false;
    button_->touched = true;
    // A toggle: a second press that arrives with no release between them deselects the button.
    button_->pressed = !button_->pressed;
    if (button_->pressed) {
      on_selected();
    } else {
      on_deselected();
    }
    return true;
  }
  if (dynamic_cast<const SelectReleaseEvent*>(&event) != nullptr) {
    // Only a release that follows a press on this button matters, wherever the cursor is by then.
    if (!button_->pressed) return false;
    events::HandledFlag handled = false;
    if (!taken) {
      // Releasing outside cancels the click, but the event still counts as handled because the
      // press was this button's.
      if (inside()) on_click();
      handled = true;
    }
    // The hooks still see the press.
    on_deselected();
    button_->pressed = false;
    return handled;
  }
  if (dynamic_cast<const OpenEventA*>(&event) != nullptr) {
    if (taken || !inside()) return false;
    on_open();
    return true;
  }
  return false;
}

void BasicButton::follow_cursor(bool inside_untaken) {
  if (!button_->own_hand_cursor) return;
  if (inside_untaken) {
    const Lark::LarkAppBase* app = application();
    // Asks for the application's real cursor as well, since other code may have changed it after
    // this button showed the hand.
    if (button_->hand_shown && app != nullptr && app->GetCursor() == hand_cursor) return;
    set_cursor(hand_cursor);
    button_->hand_shown = true;
  } else if (button_->hand_shown) {
    show_pointer();
  }
}

void BasicButton::show_pointer() {
  set_cursor(pointer_cursor);
  button_->hand_shown = false;
}

void BasicButton::on_visibility_changed() {
  Control::on_visibility_changed();
  if (visible()) return;
  if (button_->own_hand_cursor && button_->hand_shown) show_pointer();
  // Hiding drops the state without the hooks: no deactivated sound and no hover callback, unlike
  // disabling.
  if (button_->hovered) {
    button_->hovered = false;
    button_->pressed = false;
    button_->hand_shown = false;
    button_->touched = false;
  }
}

void BasicButton::on_enabled_changed() {
  Control::on_enabled_changed();
  if (enabled()) return;
  // Disabling ends the hover through on_deactivated, so the sound plays and the hover callback
  // gets false. The flags are cleared first, so the hook already sees the button as not hovered.
  if (button_->hovered) {
    button_->touched = false;
    button_->hovered = false;
    on_deactivated();
  }
  if (button_->own_hand_cursor && button_->hand_shown) show_pointer();
}

void BasicButton::on_selected() { play_state_sound("selected"); }

void BasicButton::on_deselected() { play_state_sound("deselected"); }

void BasicButton::on_activated() {
  play_state_sound("activated");
  if (button_->on_hover) button_->on_hover(true);
}

void BasicButton::on_deactivated() {
  play_state_sound("deactivated");
  if (button_->on_hover) button_->on_hover(false);
}

void BasicButton::on_click() {
  if (button_->on_click) button_->on_click();
}

void BasicButton::on_open() {
  if (button_->on_open) button_->on_open();
}

void BasicButton::load_skin(const std::string& path) {
  Skin* main = skin();
  if (main == nullptr) return;
  if (boost::shared_ptr<Lark::Image> image = main->find_image(path + "/input_mask")) {
    // The mask is drawn into a memory image of its own, which hit_test then reads pixel by pixel.
    auto copy = boost::shared_ptr<Lark::MemoryImage>(new Lark::MemoryImage());
    copy->Create(image->GetWidth(), image->GetHeight());
    {
      // The block ends the drawing object's life before the finished copy is handed over as the
      // mask.
      Lark::Graphics g(copy.get());
      g.DrawImage(image.get(), 0, 0);
    }
    // The framework keeps showing the hand over the whole widget.
    button_->mask = std::move(copy);
  }
  const std::string sound = path + "/sound";
  // Without the attribute the path keeps its present value, and play_state_sound uses the sound
  // function alone while it is empty.
  if (main->attribute_exist(sound, "path")) button_->sound_path = main->file_path(sound);
}

}  // namespace nurax::lark
