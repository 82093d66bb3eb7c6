/*
 * Joins the screen stack to the session controller that supplies the game's screens. The
 * constructor makes the controller but leaves it idle; the first on_calculated() starts it, and
 * that pass and the later ones hand it the frame time. The stack's questions about the session and
 * the close confirmation are passed on to the same controller. On a reset only its game screen is
 * released, while the destructor releases the controllers as well.
 */
#include "gui/screen_system.h"

#include <map>
#include <string>
#include <typeinfo>
#include <utility>

#include "core/profiles.h"
#include "gui/game_app.h"
#include "gui/screens/confirm_close_game_screen.h"
#include "gui/screens/loading_screen.h"
#include "gui/session_controller.h"
#include "platform/window/mouse.h"
#include "platform/window/window.h"

namespace nurax::ob::gui {

struct ScreenSystem::Impl {
  Impl(core::Profiles& profiles, GameApp* app) : app(app), profiles(profiles) {}

  // The registered controller of the class, made on first request.
  template <typename Controller>
  std::shared_ptr<SessionControllerBase> controller_of(ScreenSystem& system) {
    // A reference into the map, so the assignment below also registers the new controller. The key
    // is the class's type name, which gives one controller per class.
    std::shared_ptr<SessionControllerBase>& kept = controllers[typeid(Controller).name()];
    if (!kept) kept = std::make_shared<Controller>(&system, profiles);
    return kept;
  }

  GameApp* app;
  core::Profiles& profiles;
  std::map<std::string, std::shared_ptr<SessionControllerBase>> controllers;
  // The current controller, held by the registry above as well.
  std::shared_ptr<SessionControllerBase> controller;
  bool start_pending = false;
  bool started = false;
  bool inactive = false;
};

ScreenSystem::ScreenSystem(Lark::WidgetManager* widgets, int adapter_flag, core::Profiles& profiles, GameApp* app)
    : AppScreens(widgets, adapter_flag), impl_(std::make_unique<Impl>(profiles, app)) {
  // The controller receives this system while its constructor is still running, so starting it has
  // to wait for the first step.
  impl_->controller = impl_->controller_of<SingleSessionController>(*this);
  impl_->start_pending = true;
}

ScreenSystem::~ScreenSystem() {
  // The game screen saves the game on its way out: the session must still
  // be there.
  if (impl_->controller) impl_->controller->release_game_screen();
  // Both holders must let go before the controller can be destroyed: this pointer and the
  // registry. impl_ goes last, so the accessors still work while that happens.
  impl_->controller.reset();
  impl_->controllers.clear();
  impl_.reset();
}

const std::shared_ptr<SessionControllerBase>& ScreenSystem::session_controller() const { return impl_->controller; }

GameApp* ScreenSystem::application() const { return impl_->app; }

std::int64_t ScreenSystem::frame_time() const { return impl_->app != nullptr ? impl_->app->frame_time() : 0; }

math::Point2<int> ScreenSystem::cursor_position() const {
  // Zeroed first because the result of the call is dropped. Without an application the point stays
  // in screen coordinates.
  platform::POINT point{};
  static_cast<void>(platform::GetCursorPos(&point));
  if (impl_->app != nullptr) static_cast<void>(platform::ScreenToClient(impl_->app->mHWnd, &point));
  return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

bool ScreenSystem::is_started() const { return impl_->started; }

void ScreenSystem::set_inactive(bool inactive) { impl_->inactive = inactive; }

bool ScreenSystem::is_active() const { return !impl_->inactive; }

core::Session* ScreenSystem::session() const { return impl_->controller ? impl_->controller->session() : nullptr; }

bool ScreenSystem::is_loading_screen(const screens::Screen& screen) const {
  return dynamic_cast<const LoadingScreen*>(&screen) != nullptr;
}

bool ScreenSystem::is_close_confirmation(const screens::Screen& screen) const {
  return dynamic_cast<const ConfirmCloseGameScreen*>(&screen) != nullptr;
}

std::shared_ptr<screens::Screen> ScreenSystem::make_close_confirmation(std::function<void()> confirmed) {
  // The controller is not tested: the constructor installs it and only the destructor lets it go.
  std::shared_ptr<ConfirmCloseGameScreen> confirmation = impl_->controller->confirm_close_game_screen();
  confirmation->set_callback(std::move(confirmed));
  return confirmation;
}

void ScreenSystem::on_reset() {
  if (impl_->controller) impl_->controller->release_game_screen();
}

void ScreenSystem::on_calculated() {
  AppScreens::on_calculated();
  if (impl_->start_pending && impl_->controller) {
    // Cleared first: a start that queues screens runs another pass.
    impl_->start_pending = false;
    // is_started() still answers false while start() runs and turns true once it has returned. The
    // controller's first step follows in the same pass.
    impl_->controller->start();
    impl_->started = true;
  }
  if (impl_->controller) impl_->controller->on_step(frame_time());
}

std::unique_ptr<AppScreens> make_screen_system(Lark::WidgetManager* widgets, core::Profiles& profiles, GameApp& app) {
  return std::make_unique<ScreenSystem>(widgets, 0, profiles, &app);
}

}  // namespace nurax::ob::gui
