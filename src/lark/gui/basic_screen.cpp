/*
 * Runs a stack screen whose content is one root control, together with its skin resources, its
 * resource group and its show and close effects. The private part owns the root and the overlay
 * but only borrows the effects. Starting collects the groups and activates the root at once or
 * from a loading screen's callback, while showing and hiding switch the root's widget flags. An
 * effect plays on the overlay with the root hidden, and calculate polls it and completes the show
 * or the close. Methods that need the root get it through control(), which raises when there is
 * none.
 */
#include "lark/gui/basic_screen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "foundation/exception.h"
#include "foundation/profile/profile.h"
#include "framework/app/lark_app_base.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_flags.h"
#include "framework/widget/widget_manager.h"
#include "lark/gui/app_access.h"
#include "lark/gui/control_impl.h"
#include "lark/gui/group_loading_screen.h"
#include "lark/gui/screen_control.h"
#include "lark/gui/screen_effect.h"
#include "lark/gui/screen_effect_control.h"
#include "lark/gui/screens/screen_system.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "resources/group_resource_manager.h"

namespace nurax::lark {

namespace {

// Masks that switch a root's whole widget tree on or off.
constexpr Lark::FlagsModifier tree_on{Lark::FLAG_ALL, 0};
constexpr Lark::FlagsModifier tree_off{0, Lark::FLAG_ALL};

// The offset is negated, so an offset of (80, 0) puts the root at (-80, 0).
math::Point2<int> screen_origin() { return -screen_offset(); }

}  // namespace

class BasicScreen_Impl_ {
 public:
  BasicScreen_Impl_(BasicScreen& owner, std::string path) : owner(owner), skin_path(std::move(path)) {
    if (skin_path.empty()) return;
    ProfileScope scope("BasicScreen_Impl_() skin().load_resources(screen_skin_path)");
    // Without a skin there is nothing to load from.
    if (Skin* main = skin()) main->load_resources(skin_path);
  }
  ~BasicScreen_Impl_() {
    ProfileScope scope("BasicScreen_Impl_::~BasicScreen_Impl_()");
    // The controls go before the skin group they were built from. Left to the members' own
    // destruction, they would outlive the group, because members are destroyed only after this
    // body has run.
    overlay.reset();
    root.reset();
    release_skin_group();
  }
  // Each instance gives its skin group back once, so a copy would release the same group a second
  // time.
  BasicScreen_Impl_(const BasicScreen_Impl_&) = delete;
  BasicScreen_Impl_& operator=(const BasicScreen_Impl_&) = delete;

  void release_skin_group() {
    if (skin_path.empty()) return;
    if (Skin* main = skin()) main->delete_resources(skin_path);
  }

  Control& control() const {
    if (!root) throw_logic_error(NURAX_HERE, "There is no control installed.");
    return *root;
  }

  // The new root at the screen's origin, its tree on only while shown.
  void install(std::unique_ptr<Control> control) {
    // A previous root is destroyed here. Null is accepted and leaves the screen without a root,
    // after which control() raises.
    root = std::move(control);
    if (!root) return;
    root->set_position(screen_origin());
    root->widget()->mWidgetFlagsMod = owner.is_shown() ? tree_on : tree_off;
  }

  // Covers the screen, in front of it while an effect runs.
  void make_overlay() {
    overlay = std::make_unique<ScreenEffectControl>();
    overlay->set_position(screen_origin());
    overlay->set_dimensions(screen_size());
  }

  // The manager the root is shown in, else the application's.
  Lark::WidgetManager* widget_manager() const {
    if (root && root->widget()->mWidgetManager != nullptr) return root->widget()->mWidgetManager;
    Lark::LarkAppBase* app = app_base();
    return app != nullptr ? dynamic_cast<Lark::WidgetManager*>(app->mWidgetManager.get()) : nullptr;
  }

  // The overlay in front of everything, running the effect.
  void show_overlay(ScreenEffect& effect) {
    if (Lark::WidgetManager* manager = widget_manager()) {
      Lark::Widget* widget = overlay->widget();
      // A widget already in the manager is only raised, so a second effect does not add the
      // overlay twice.
      if (manager->HasWidget(widget)) {
        manager->BringToFront(widget);
      } else {
        manager->AddWidget(widget);
      }
    }
    overlay->set_effect(&effect);
    effect.set_control(overlay.get());
  }

  // Takes the overlay away, stops the effect and forgets it.
  void end_effect(ScreenEffect*& effect) {
    // The caller's pointer, show_effect or close_effect, is cleared before anything else runs, so
    // code reached from the calls below no longer finds the effect there. It must not be null on
    // entry, since it is dereferenced without a check.
    ScreenEffect* ended = std::exchange(effect, nullptr);
    overlay->detach();
    ended->set_running(false);
    ended->stop();
    // The screen may free the effect now; the overlay must not keep it.
    if (overlay->effect() == ended) overlay->set_effect(nullptr);
  }

  void push_group() const {
    if (resource_group.empty()) return;
    if (resources::GroupResourceManager* manager = group_resource_manager()) manager->push_group(resource_group);
  }
  void pop_group() const {
    // Mirrors the test in push_group: a screen without a group pushed nothing, so it must pop
    // nothing. The name must therefore stay the same between the two calls.
    if (resource_group.empty()) return;
    if (resources::GroupResourceManager* manager = group_resource_manager()) manager->pop_group();
  }

  BasicScreen& owner;
  const std::string skin_path;
  std::string resource_group;
  BasicScreen::ResourceGroups resource_groups;
  std::unique_ptr<Control> root;
  ScreenEffect* show_effect = nullptr;
  std::unique_ptr<ScreenEffectControl> overlay;
  ScreenEffect* close_effect = nullptr;
  // A loading screen's callback may outlive the screen; it holds a weak
  // share of this.
  const std::shared_ptr<char> alive = std::make_shared<char>();
};

BasicScreen::BasicScreen() : BasicScreen(std::string()) {}

// A failure after the private part was made destroys it, which gives the
// loaded skin group back.
BasicScreen::BasicScreen(const std::string& skin_path) : impl_(std::make_unique<BasicScreen_Impl_>(*this, skin_path)) {
  // The skin group is already loaded at this point, because the initializer list made the private
  // part first.
  impl_->install(std::make_unique<ScreenControl>(skin_path, this));
  impl_->make_overlay();
}

BasicScreen::BasicScreen(const std::string& skin_path, std::unique_ptr<Control> root)
    : impl_(std::make_unique<BasicScreen_Impl_>(*this, skin_path)) {
  if (!skin_path.empty()) {
    if (auto* screen_root = dynamic_cast<ScreenControl*>(root.get())) screen_root->set_skin_path(skin_path);
  }
  impl_->install(std::move(root));
  impl_->make_overlay();
}

BasicScreen::~BasicScreen() = default;

void BasicScreen::start() {
  // Groups from an earlier start are dropped, so resource_groups() reflects this start only. It is
  // a set, so a group named twice is loaded once.
  impl_->resource_groups.clear();
  collect_resource_groups(impl_->resource_groups);
  screens::ScreenSystem* system = screen_system();
  // A loading screen needs a screen system to be shown on; without one the
  // screen starts at once.
  if (!impl_->resource_groups.empty() && system != nullptr) {
    if (std::shared_ptr<GroupLoadingScreen> loading = create_loading_screen()) {
      loading->set_groups(impl_->resource_groups);
      // The weak share is tested before the captured screen pointer is used. Once the private part
      // is gone the share has expired and the callback does nothing.
      loading->set_callback([this, alive = std::weak_ptr<char>(impl_->alive)] {
        if (!alive.expired()) activate_control();
      });
      system->show(loading);
      return;
    }
  }
  activate_control();
}

void BasicScreen::stop() { control().deactivate_if_active(); }

void BasicScreen::on_pushed() { impl_->push_group(); }

void BasicScreen::on_popped() { impl_->pop_group(); }

void BasicScreen::on_show() {
  control().widget()->mWidgetFlagsMod = tree_on;
  // The focus centres a modal root, but only the top screen gets it: a
  // dialog shown under another in the same step would sit at the corner.
  if (is_modal()) layout();
  resources::GroupResourceManager* manager = group_resource_manager();
  if (manager == nullptr) return;
  // A group touched recently counts as in use.
  for (const std::string& name : impl_->resource_groups) manager->get_group(name)->restart_clock();
}

void BasicScreen::on_hide() {
  Control& root = control();
  // A show effect cut short never reaches its end in calculate, so it is ended here. The root was
  // hidden when the effect began and would stay invisible at the next show without the call that
  // follows.
  if (impl_->show_effect != nullptr) {
    impl_->end_effect(impl_->show_effect);
    root.set_visible(true);
  }
  root.widget()->mWidgetFlagsMod = tree_off;
}

void BasicScreen::on_focus() {
  Lark::WidgetManager* manager = impl_->widget_manager();
  // The application of the manager that holds the root is preferred; the global one is the
  // fallback when there is no manager or it has no application.
  Lark::LarkAppBase* app = manager != nullptr && manager->mApp != nullptr ? manager->mApp : app_base();
  if (app != nullptr && app->GetCursor() != Lark::cursor_arrow) app->SetCursor(Lark::cursor_arrow);
  if (auto* root = dynamic_cast<ScreenControl*>(&control())) root->set_modal(is_modal());
}

void BasicScreen::calculate() {
  // An effect reports its end by no longer running. The root is made visible before the hook, so
  // an override finds the screen in its final state.
  if (impl_->show_effect != nullptr && !impl_->show_effect->is_running()) {
    Control& root = control();
    impl_->end_effect(impl_->show_effect);
    root.set_visible(true);
    on_show_effect_finished();
  }
  if (impl_->close_effect != nullptr && !impl_->close_effect->is_running()) {
    Control& root = control();
    impl_->end_effect(impl_->close_effect);
    // The hook runs while the screen is still on the stack; only then is the root hidden and the
    // top screen closed.
    on_close_effect_finished();
    root.hide();
    if (screens::ScreenSystem* system = screen_system()) system->close_top();
  }
}

void BasicScreen::on_widget_added() {
  Control& root = control();
  ScreenEffect* effect = create_show_effect();
  if (effect == nullptr) return;
  impl_->show_effect = effect;
  impl_->show_overlay(*effect);
  effect->start();
  // The flag has to be up before the next calculate, which takes an effect that is not running as
  // finished and would end it at once.
  effect->set_running(true);
  root.set_visible(false);
}

void BasicScreen::layout() {
  Control& root = control();
  root.set_position(is_modal() ? centred_on_screen(root.dimensions()) : screen_origin());
}

void BasicScreen::activate_control() {
  Control& root = control();
  auto& widget = static_cast<Control_Impl_&>(*root.widget());
  if (widget.activated) return;
  // Set before the call, so an activation that leads back here returns early. The flag lives in
  // the root's widget, so a root installed later has its own.
  widget.activated = true;
  root.activate();
}

std::shared_ptr<GroupLoadingScreen> BasicScreen::create_loading_screen() { return make_loading_screen(); }

void BasicScreen::collect_resource_groups(ResourceGroups& groups) {
  if (!impl_->resource_group.empty()) groups.insert(impl_->resource_group);
}

Control& BasicScreen::control() const { return impl_->control(); }

bool BasicScreen::has_control() const { return impl_->root != nullptr; }

void BasicScreen::set_control(std::unique_ptr<Control> root) { impl_->install(std::move(root)); }

const std::string& BasicScreen::skin_path() const { return impl_->skin_path; }

math::Dimensions2<int> BasicScreen::dimensions() const { return control().dimensions(); }

void BasicScreen::set_control_visible(bool visible) { control().set_visible(visible); }

void BasicScreen::hide_control() { control().hide(); }

void BasicScreen::block_mouse(bool block) {
  Control& root = control();
  // A screen that is not shown keeps its whole tree off.
  if (is_shown()) {
    // The first value holds the flags to add and the second those to remove. {0, FLAG_ALLOW_MOUSE}
    // thus takes the mouse away without touching drawing, and the swapped pair gives it back.
    root.widget()->mWidgetFlagsMod =
        block ? Lark::FlagsModifier{0, Lark::FLAG_ALLOW_MOUSE} : Lark::FlagsModifier{Lark::FLAG_ALLOW_MOUSE, 0};
  }
  root.invalidate();
}

void BasicScreen::close(bool close_at_once) {
  ScreenEffect* effect = create_close_effect();
  if (effect == nullptr) {
    if (close_at_once) close();
    return;
  }
  Control& root = control();
  // The screen stays on the stack while the effect plays. Calculate finds this pointer once the
  // effect stops and does the actual closing.
  impl_->close_effect = effect;
  impl_->show_overlay(*effect);
  root.hide();
  effect->start();
  effect->set_running(true);
}

ScreenEffectControl& BasicScreen::effect_overlay() const { return *impl_->overlay; }

bool BasicScreen::effect_overlay_shown() const {
  Lark::Widget* widget = impl_->overlay->widget();
  return widget->mWidgetManager != nullptr && widget->mWidgetManager->HasWidget(widget);
}

const std::string& BasicScreen::resource_group() const { return impl_->resource_group; }

void BasicScreen::set_resource_group(const std::string& name) {
  // The pop must see the old name and the push the new one. Going from no group to "menu", the pop
  // is skipped and "menu" is pushed; renaming first would pop an entry this screen never pushed.
  if (has_system()) impl_->pop_group();
  impl_->resource_group = name;
  if (has_system()) impl_->push_group();
}

const BasicScreen::ResourceGroups& BasicScreen::resource_groups() const { return impl_->resource_groups; }

}  // namespace nurax::lark
