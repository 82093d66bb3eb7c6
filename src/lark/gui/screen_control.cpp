/*
 * Gives a screen its root control: it finds a background in the skins, paints it under the
 * screen's own drawing and passes input on to the screen's hooks. Activation and a change of skin
 * path both lead to load_background, which fills the animation player or the image that on_draw
 * reads later. Focus, modality and stack position are asked of the screen at the moment of use, so
 * the control keeps no copy that could go stale. The screen is held by plain pointer and is not
 * owned.
 */
#include "lark/gui/screen_control.h"

#include <optional>
#include <utility>

#include "a3d/render/animation_render.h"
#include "foundation/files/data_path.h"
#include "framework/app/app_debug.h"
#include "framework/app/folder_functions.h"
#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/widget/black_widgets_fader_effect.h"
#include "framework/widget/widget_manager.h"
#include "lark/gui/app_access.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/control_impl.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/inactive_screen_drawer.h"
#include "lark/gui/player_animation.h"
#include "lark/gui/screens/screen.h"
#include "lark/gui/screens/screen_system.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/rectangle_property_holder.h"
#include "lark/services/web_statistics.h"

namespace nurax::lark {

namespace {

constexpr int key_enter = 13;
constexpr int key_escape = 27;

const std::string animated_background = "/backgroundA3D-image";

// A function-local static is built on first use, so a factory can be installed even during the
// start-up of other static objects.
InactiveDrawerFactory& installed_drawer_factory() {
  static InactiveDrawerFactory factory;
  return factory;
}

// The extension from the last '.', compared as written.
bool names_animation(const std::string& path) {
  const std::string::size_type dot = path.rfind('.');
  return dot != std::string::npos && path.compare(dot, std::string::npos, ".a3d") == 0;
}

// No size yet: 0 by 0, or the holder's placeholder size while the skin
// gives none (binding the properties puts the placeholder in).
bool size_unset(Skin* main, const std::string& path, const math::Dimensions2<int>& size) {
  if (size == math::Dimensions2<int>{0, 0}) return true;
  // The holder's placeholder alone proves nothing, since a skin may ask for exactly that size;
  // only an empty dimensions property shows that it did not.
  return size == RectanglePropertyHolder::default_dimensions && main != nullptr &&
         main->lookup(path, dimensions_property, std::string()).empty();
}

}  // namespace

// The animation pointer is dereferenced without a check by the drawing, the update and
// animation_render(), so it starts as an empty player and must not become null.
struct ScreenControl::Impl {
  std::string heatmap_group;
  std::string heatmap_location;
  bool use_fader = true;
  boost::shared_ptr<Lark::Image> background;
  std::unique_ptr<a3d::AnimationRender> animation = std::make_unique<a3d::AnimationRender>();
  std::shared_ptr<Control> drawer;
  // Serves two purposes: forbid_inactive_drawer clears it on request, and on_update clears it
  // after an empty answer so that the factory is not asked on every update.
  bool drawer_allowed = true;
  FaderFactory fader_factory;
};

ScreenControl::ScreenControl(const std::string& skin_path, screens::Screen* screen)
    : Control(skin_path, lang_property_manager_id), screen_(screen), impl_(std::make_unique<Impl>()) {}

// The drawer hangs beside the root's widget: it goes first.
ScreenControl::~ScreenControl() = default;

// The cast gives null both for no screen and for a screen of another kind, so callers need the one
// check.
BasicScreen* ScreenControl::basic_screen() const { return dynamic_cast<BasicScreen*>(screen_); }

// The centre is worked out from the size of this moment: a later change of size does not move the
// control again, and passing false leaves it where it stands.
void ScreenControl::set_modal(bool modal) {
  modal_ = modal;
  if (modal) set_position(centred_on_screen(dimensions()));
}

void ScreenControl::set_skin_path(const std::string& skin_path) {
  // The path lives in the control's widget record.
  static_cast<Control_Impl_*>(widget())->skin_path = skin_path;
  // The new path has to be in the record before this, and the properties bound before the
  // background is loaded, because load_background looks at the dimensions to decide whether the
  // image must supply them.
  bind_properties();
  load_background();
}

const boost::shared_ptr<Lark::Image>& ScreenControl::background_image() const { return impl_->background; }

void ScreenControl::set_background_image(boost::shared_ptr<Lark::Image> image) {
  impl_->background = std::move(image);
  invalidate();
}

a3d::AnimationRender& ScreenControl::animation_render() const { return *impl_->animation; }

bool ScreenControl::use_fader() const { return impl_->use_fader; }

void ScreenControl::set_use_fader(bool use) { impl_->use_fader = use; }

void ScreenControl::set_fader_factory(FaderFactory factory) { impl_->fader_factory = std::move(factory); }

// An installed factory's answer is returned as it is, even when empty. Otherwise the black fader
// gets the application of the widget's own manager, or the global one while the control has no
// manager.
boost::shared_ptr<Lark::WidgetsFaderEffect> ScreenControl::create_fader_effect() {
  if (impl_->fader_factory) return impl_->fader_factory();
  const Lark::WidgetManager* manager = widget()->mWidgetManager;
  Lark::LarkAppBase* app = manager != nullptr && manager->mApp != nullptr ? manager->mApp : app_base();
  return boost::shared_ptr<Lark::WidgetsFaderEffect>(new Lark::BlackWidgetsFaderEffect(app));
}

const std::shared_ptr<Control>& ScreenControl::inactive_drawer() const { return impl_->drawer; }

bool ScreenControl::inactive_drawer_allowed() const { return impl_->drawer_allowed; }

void ScreenControl::allow_inactive_drawer() {
  // Set even when no drawer exists, so the next on_update asks the factory again, also after an
  // earlier empty answer.
  impl_->drawer_allowed = true;
  if (!impl_->drawer) return;
  impl_->drawer->set_enabled(true);
  impl_->drawer->set_visible(true);
}

void ScreenControl::forbid_inactive_drawer() {
  impl_->drawer_allowed = false;
  if (!impl_->drawer) return;
  impl_->drawer->disable();
  impl_->drawer->hide();
}

void ScreenControl::set_heatmap(const std::string& group, const std::string& location) {
  impl_->heatmap_group = group;
  impl_->heatmap_location = location;
}

void ScreenControl::activate() {
  Control::activate();
  load_background();
}

bool ScreenControl::screen_on_top() const { return screen_ != nullptr && screen_->is_top(); }

events::InterestFlag ScreenControl::accepts_event(const events::Event& event) {
  if (!impl_->heatmap_location.empty() && screen_on_top()) {
    if (const auto* press = dynamic_cast<const SelectPressEvent*>(&event)) {
      // The press is moved by the screen offset before it is posted: a press at (100, 50) with an
      // offset of (10, 0) is counted at (110, 50). Neither focus nor an earlier handler of the
      // event matters here, unlike in handle_event.
      const math::Point2<int> at = press->position() + screen_offset();
      WebStatistics::instance().heatmap(impl_->heatmap_group, impl_->heatmap_location, at.x, at.y);
    }
  }
  return true;
}

events::HandledFlag ScreenControl::handle_event(const events::Event& event) {
  if (screen_ == nullptr || !screen_->is_focused()) return false;
  // Taken before the hooks run, so the answer at the end describes the stack as it was when the
  // event came. A hook that closes the screen merely queues a command, which the screen system
  // applies in a later step.
  const bool on_top = screen_on_top();
  BasicScreen* screen = basic_screen();
  // A control of the screen that took the event keeps it from the screen.
  if (on_top && screen != nullptr && event.handled() == nullptr) {
    if (dynamic_cast<const SelectPressEvent*>(&event) != nullptr) {
      screen->on_click();
    } else if (const auto* key = dynamic_cast<const KeyPressEvent*>(&event)) {
      if (key->key_code() == key_enter) screen->on_accept();
      if (key->key_code() == key_escape) screen->on_cancel();
    }
  }
  return screen_->is_modal() || on_top;
}

void ScreenControl::on_update(float seconds) {
  Control::on_update(seconds);
  if (impl_->animation->has_animation()) impl_->animation->update(seconds);
  // Reached on each update until a drawer exists or the flag is cleared, so in practice the
  // factory is asked once, on the first update that allows a drawer.
  if (impl_->drawer || !impl_->drawer_allowed) return;
  if (BasicScreen* screen = basic_screen()) impl_->drawer = make_inactive_drawer(*screen);
  // The skin asks for none: it is not asked again.
  if (!impl_->drawer) impl_->drawer_allowed = false;
}

void ScreenControl::on_draw(Lark::Graphics* g) {
  Lark::WidgetManager* manager = widget()->mWidgetManager;
  const Lark::LarkAppBase* app = manager != nullptr && manager->mApp != nullptr ? manager->mApp : app_base();
  const math::Dimensions2<int> size = dimensions();
  if (app != nullptr && app->mDebug != nullptr && app->mDebug->mDrawOutlines) {
    const Lark::Color saved = g->GetColor();
    g->SetColor(Lark::Color(100, 100, 100));
    g->FillRect(0, 0, size.width, size.height);
    g->SetColor(saved);
  }
  // The container check keeps this from building a new effect on every frame: once the manager's
  // effect belongs to this widget, the condition fails. When another modal screen takes the effect
  // over and later closes, this root becomes the top again and claims it back.
  if (impl_->use_fader && screen_ != nullptr && screen_->is_modal() && screen_on_top() && manager != nullptr &&
      manager->mEffectContainer != widget()) {
    manager->SetScreenEffect(widget(), create_fader_effect());
  }
  BasicScreen* screen = basic_screen();
  if (impl_->animation->has_animation()) {
    impl_->animation->render(g);
    if (screen != nullptr) screen->draw(g);
    // An animation wins over an image, which may be set at the same time and is then not drawn.
    return;
  }
  if (Lark::Image* image = impl_->background.get()) {
    // The image is stretched to the control only when the sizes differ; a 800 x 600 image on a
    // 1024 x 768 control fills all of it.
    if (image->GetWidth() != size.width || image->GetHeight() != size.height) {
      g->DrawImage(image, 0, 0, size.width, size.height);
    } else {
      g->DrawImage(image, 0, 0);
    }
  }
  if (screen != nullptr) screen->draw(g);
}

void ScreenControl::on_mouse_move(int x, int y) {
  if (BasicScreen* screen = basic_screen()) screen->on_mouse_move(x, y);
}

// The first that gives something wins: the common skin's animation node,
// the file its path names (an animation or an image), a background already
// set, the main skin's image node, the main skin's image resource.
void ScreenControl::load_background() {
  const std::string& path = skin_path();
  if (path.empty()) return;
  const std::string animation_node = path + animated_background;
  bool found = false;
  if (Skin* common = common_skin()) {
    // Replaces the whole player, so an animation set earlier is gone even if the node has none;
    // the fresh player is then filled below when the path names an animation file.
    impl_->animation = common->animation_render_at(animation_node);
    found = impl_->animation->has_animation();
    std::string file;
    if (!found && common->value_if_exists(animation_node, "path", file) && !file.empty()) {
      // A name that would leave the data root is taken as none.
      if (std::optional<std::string> resolved = resolve_data_path("", file)) {
        file = *resolved;
        const bool exists = Lark::FileExists(file);
        // With a path of "bg", an existing file "bg" is loaded as an image; if it is missing but
        // "bg.a3d" exists, that animation is played. Any other name goes to the common skin as an
        // image, even when no such file was found.
        if (exists && names_animation(file)) {
          impl_->animation->set_animation(player_animation(file));
        } else if (!exists && Lark::FileExists(file + ".a3d")) {
          impl_->animation->set_animation(player_animation(file + ".a3d"));
        } else {
          impl_->background = common->get_image(file);
        }
        // Set whatever get_image answered: once the common skin names a usable path, the main skin
        // is not consulted.
        found = true;
      }
    }
  }
  Skin* main = skin();
  // An image already present is kept, so one given through set_background_image before activation
  // is not replaced by the main skin's.
  if (!found && !impl_->background && main != nullptr) {
    const std::string image_node = path + "/background-image";
    if (!main->value(image_node, "path", std::string()).empty()) {
      impl_->background = main->image_at(image_node);
    } else {
      impl_->background = main->find_image(path + "/background");
    }
  }
  // Only an image can supply the size; a background that is purely an animation leaves the
  // dimensions as they are.
  if (impl_->background && size_unset(main, path, dimensions())) {
    set_dimensions({impl_->background->GetWidth(), impl_->background->GetHeight()});
  }
}

math::Point2<int> centred_on_screen(const math::Dimensions2<int>& size) {
  const math::Dimensions2<int> screen = screen_size();
  const math::Point2<int> offset = screen_offset();
  // Each side is halved by itself before subtracting: on a 1024 x 768 screen with an offset of
  // (10, 0), a size of 301 x 200 gives x = 512 - 150 - 10 = 352 and y = 384 - 100 - 0 = 284.
  return {screen.width / 2 - size.width / 2 - offset.x, screen.height / 2 - size.height / 2 - offset.y};
}

void set_inactive_drawer_factory(InactiveDrawerFactory factory) { installed_drawer_factory() = std::move(factory); }

std::shared_ptr<Control> make_inactive_drawer(BasicScreen& screen) {
  const InactiveDrawerFactory& factory = installed_drawer_factory();
  return factory ? factory(screen) : create_inactive_screen_drawer(screen);
}

}  // namespace nurax::lark
