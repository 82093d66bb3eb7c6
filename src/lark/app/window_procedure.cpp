// nurax::lark::App's hold on the main window: making it, its procedure with
// the close question, the developer keys and the screens' messages.
#include <string>

#include "config/lark_property_manager.h"
#include "foundation/log/log.h"
#include "foundation/profile/profile.h"
#include "framework/sound/dsound_manager.h"
#include "lark/app/app.h"
#include "lark/app/app_impl.h"
#include "lark/app/screen_system.h"
#include "lark/app_options.h"
#include "lark/lark_visual_holders_manager.h"
#include "lark/path_manager.h"
#include "lark/property_manager_selecter.h"
#include "lark/property_wnd.h"
#include "platform/window/keyboard.h"
#include "platform/window/messages.h"
#include "platform/window/mouse.h"
#include "platform/window/virtual_keys.h"
#include "resources/group_resource_manager.h"

namespace nurax::lark {

namespace {

constexpr const char* profile_file_name = "profile.log";
constexpr float profile_min_percent = 1.0f;

// The report goes to the user's product folder: nothing is written beside
// the installation.
void write_profile_log() {
  const std::string folder = PathManager::product_folder();
  if (folder.empty()) {
    default_error_log.message() << profile_file_name << " not written: the user's folder is unknown";
    return;
  }
  // A failed write was logged by the writer; the counts are kept for the next try.
  if (!write_profile_report(profile_min_percent, (folder + profile_file_name).c_str())) return;
  reset_profile();
  default_log.message() << profile_file_name << " updated";
}

void toggle_overlay() {
  LarkVisualHoldersManager* overlay = LarkVisualHoldersManager::instance();
  if (overlay == nullptr) return;
  if (overlay->is_shown()) {
    overlay->hide();
  } else {
    overlay->show();
  }
}

// A failed save was logged by the manager.
void save_property_files() {
  if (LarkPropertyManager* common = common_property_manager()) static_cast<void>(common->save());
  if (LarkPropertyManager* language = lang_property_manager()) static_cast<void>(language->save());
}

}  // namespace

void App::MakeWindow() {
  LarkAppBase::MakeWindow();
  if (!mSoundManager && !mShutdown) {
    mSoundManager = std::make_unique<Lark::DSoundManager>(mNoSound ? nullptr : mHWnd, mUseFMod);
  }
  if (mShutdown || mHWnd == nullptr) return;
  if (impl_->screen_system) impl_->screen_system->layout_screens();
  impl_->subclass_window();
  platform::TRACKMOUSEEVENT tracking;
  tracking.dwFlags = platform::TME_HOVER | platform::TME_LEAVE;
  tracking.hwndTrack = mHWnd;
  tracking.dwHoverTime = platform::HOVER_DEFAULT;
  platform::TrackMouseEvent(&tracking);
  if (!mWindowIsWindowed) return;
  if (impl_->keeps_window_position()) {
    restore_window_position(mHWnd);
  } else if (impl_->window_placed && mPreferredX != -1) {
    // Back from full screen: the framework put the window where it was
    // last, at its size, as a desktop program returns.
  } else {
    impl_->fit_window();
  }
  impl_->window_placed = true;
}

void App::SwitchScreenMode(bool windowed, bool second, bool force) {
  if (impl_->keeps_window_position()) save_window_position(mHWnd);
  LarkAppBase::SwitchScreenMode(windowed, second, force);
}

platform::LRESULT App::window_procedure(platform::HWND window, platform::UINT message, platform::WPARAM wparam,
                                        platform::LPARAM lparam) {
  auto* base = reinterpret_cast<Lark::LarkAppBase*>(platform::GetWindowLongW(window, platform::GWL_USERDATA));
  auto* app = dynamic_cast<App*>(base);
  if (app == nullptr || app->impl_->old_window_procedure == nullptr) {
    return platform::DefWindowProcW(window, message, wparam, lparam);
  }
  App_Impl_& impl = *app->impl_;
  // Only the user's close asks (a non-zero wParam is the program's own); a
  // played demo, whose screens take no live input, ends at once.
  if (message == platform::WM_CLOSE && wparam == 0 && !app->IsPlayingDemo() && !app->can_close()) return 0;
  const platform::LRESULT result =
      platform::CallWindowProcW(impl.old_window_procedure, window, message, wparam, lparam);
  if (message == platform::WM_KEYDOWN) impl.developer_key(wparam);
  if (impl.screen_system) impl.screen_system->window_message(message, wparam, lparam);
  return result;
}

void App_Impl_::subclass_window() {
  const auto previous = reinterpret_cast<platform::WNDPROC>(platform::SetWindowLongW(
      owner.mHWnd, platform::GWL_WNDPROC, reinterpret_cast<platform::LONG_PTR>(&App::window_procedure)));
  // A window made again keeps the procedure it was made with, never this one.
  if (previous != &App::window_procedure) old_window_procedure = previous;
}

void App_Impl_::unsubclass_window() {
  if (owner.mHWnd == nullptr || old_window_procedure == nullptr) return;
  platform::SetWindowLongW(owner.mHWnd, platform::GWL_WNDPROC,
                           reinterpret_cast<platform::LONG_PTR>(old_window_procedure));
}

bool App_Impl_::keeps_window_position() const {
  return app_options::save_window_pos() && PropertyWnd::instance().is_open() && owner.mWindowIsWindowed;
}

void App_Impl_::developer_key(platform::WPARAM key) {
  if (key == platform::VK_F9) {
    toggle_property_window();
    return;
  }
  if (platform::GetKeyState(platform::VK_CONTROL) >= 0) return;  // the high bit is the key being down
  resources::GroupResourceManager* group = owner.group_resource_manager();
  switch (key) {
    case 'P':
      write_profile_log();
      break;
    case 'H':
      toggle_overlay();
      break;
    case 'R':
      if (group != nullptr) group->check_and_reload();
      break;
    case platform::VK_ADD:
      owner.mUpdateMultiplier *= 2;
      break;
    case platform::VK_SUBTRACT:
      owner.mUpdateMultiplier /= 2;
      break;
    case 'M':
      if (group != nullptr) {
        resources::MemoryUsage usage;
        group->memory_usage(usage);
        default_log.message() << "Total resources memory: " << usage.total;
        default_log.message() << "Using resources memory: " << usage.in_use;
      }
      break;
    case 'G':
      if (group != nullptr) group->write_statistics();
      break;
    default:
      break;
  }
}

void App_Impl_::toggle_property_window() {
  PropertyWnd& property_window = PropertyWnd::instance();
  // Without the window nothing could open, and a full-screen game would only
  // be switched to a window.
  if (!property_window.is_available()) return;
  const bool keep_position = app_options::save_window_pos();
  if (property_window.is_open()) {
    property_window.close();
    if (keep_position && owner.mWindowIsWindowed) {
      owner.save_window_position(owner.mHWnd);
      fit_window();
    }
    save_property_files();
    return;
  }
  if (!owner.mWindowIsWindowed) owner.SwitchScreenMode(true, true, false);
  if (keep_position) owner.restore_window_position(owner.mHWnd);
  property_window.open();
}

}  // namespace nurax::lark
