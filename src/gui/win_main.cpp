#include "gui/win_main.h"

#include <unistd.h>

#include <climits>
#include <exception>
#include <memory>

#include "foundation/crash/error_box.h"
#include "foundation/files/save_notice.h"
#include "foundation/log/log.h"
#include "foundation/profile/profile.h"
#include "framework/debug/pixel_message_box.h"
#include "gui/game_app.h"
#include "lark/gui/skin.h"
#include "lark/path_manager.h"
#include "platform/file_system.h"
#include "platform/window/window.h"

namespace nurax::ob {

namespace {

// Every level off until the log configuration file raises it.
constexpr int all_log_levels = log_error_flag | log_warning_flag | log_info_flag;
constexpr int log_detail_off = INT_MIN + 1;

// The window's title from the skin, when it has one.
void set_title(GameApp& app) {
  lark::Skin* skin = lark::skin();
  if (skin == nullptr || !skin->text_exists("menu/window_name")) return;
  app.mTitle = skin->text("menu/window_name");
  if (app.mHWnd != nullptr) platform::SetWindowTextW(app.mHWnd, app.mTitle.c_str());
}

}  // namespace

int win_main(const std::vector<std::string>& args, UrlLauncher& launcher, gui::AppScreensFactory screens_factory) {
  // Before anything can show a box.
  Lark::InstallMessageBoxes();
  limit_log(all_log_levels, log_detail_off);
  const std::string folder = lark::PathManager::process_path();
  ProfileScope scope("Main");
  if (!folder.empty() && ::chdir(platform::host_path(folder).c_str()) != 0) {
    default_error_log.message() << "Cannot make '" << folder << "' the current folder";
  }

  std::unique_ptr<GameApp> app;
  try {
    app = std::make_unique<GameApp>(std::move(screens_factory));
    app->SetCommandLineArgs(args);
    app->Init();
    if (app->start_refused()) {
      // The user was told what to set or which file is at fault.
      app.reset();
      return start_refused_status;
    }
    app->MakeWindow();
    set_title(*app);
    app->Start();
  } catch (const std::exception& error) {
    static_cast<void>(report_error(error, error_box_ok, nullptr, nullptr));
    app.reset();
    return -1;
  }
  app.reset();
  // The saves at exit are done: what failed is told now at the latest.
  save_notice().show_pending();
  if (lark::Skin* skin = lark::skin()) skin->clear_image_cache();
  if (lark::Skin* skin = lark::common_skin()) skin->clear_image_cache();

  open_play_url(folder, launcher);
  return 0;
}

}  // namespace nurax::ob
