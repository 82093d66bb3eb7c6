#include "gui/win_main.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <exception>
#include <memory>

#include "foundation/files/save_notice.h"
#include "foundation/files/set_aside_notice.h"
#include "foundation/log/log.h"
#include "foundation/profile/profile.h"
#include "framework/debug/pixel_message_box.h"
#include "gui/data_folder.h"
#include "gui/game_app.h"
#include "gui/window_icon.h"
#include "lark/app/fatal_error.h"
#include "lark/gui/skin.h"
#include "lark/path_manager.h"
#include "platform/file_system.h"
#include "platform/save_set.h"
#include "platform/termination_request.h"
#include "platform/window/display_lost.h"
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

// What the player reads: the error names the file and what is wrong with
// it; the game's files are put right by installing it again.
std::string fatal_error_text(const std::exception& error, bool running) {
  std::string what = error.what();
  // The skin's cast error names the value only: the player is told which
  // file, as it lies on disk, lacks it.
  if (const auto* skin_error = dynamic_cast<const lark::SkinValueError*>(&error);
      skin_error != nullptr && !skin_error->file().empty()) {
    what += " in the skin file '" + platform::host_path(skin_error->file()) + "'";
  }
  return std::string(running ? "The game has to close: " : "The game cannot start: ") + what +
         "\n\nWhere a file of the game is named, installing the game again puts it right.";
}

// The saves at exit are done: what failed is told now at the latest, in a
// box that waits for the player. A run asked to end from outside (a logout,
// kill) ends without waiting: nobody may be there to answer, and whoever
// asked waits for the end. What a box would say is written to stderr and the
// log instead, and the last line says whether the game is saved: only
// where no save of the session failed, those of play included, since what
// one of them lost (a player made) need not be saved again on the way out.
void tell_at_exit() {
  const std::string ending = platform::termination_signal_text();
  const std::string not_saved = ending.empty() ? std::string() : save_notice().failed_in_session();
  show_pending_notices();
  if (ending.empty()) return;
  std::string line = "Ended on " + ending;
  if (platform::save_set_left_alone()) {
    line += "; nothing is saved: this copy writes nothing of the saves";
  } else if (!not_saved.empty()) {
    line += "; not everything is saved: " + not_saved;
  } else {
    line += "; the game is saved";
  }
  default_log.message() << line;
  std::fprintf(stderr, "%s: %s\n", GameApp::product_name, line.c_str());
}

}  // namespace

int win_main(const std::vector<std::string>& args, UrlLauncher& launcher, gui::AppScreensFactory screens_factory) {
  // Before anything can show a box.
  Lark::InstallMessageBoxes();
  limit_log(all_log_levels, log_detail_off);
  // The X library ends the program at once: its last line says why.
  platform::set_display_lost_handler(
      [](const std::string& display) { default_log.message() << "Ending on losing the display " << display; });
  // The log files are this copy's only once it holds the lock (Init).
  hold_log_files();
  const std::string folder = lark::PathManager::process_path();
  ProfileScope scope("Main");
  if (!folder.empty() && ::chdir(platform::host_path(folder).c_str()) != 0) {
    default_error_log.message() << "Cannot make '" << folder << "' the current folder";
  }

  std::unique_ptr<GameApp> app;
  bool running = false;
  try {
    app = std::make_unique<GameApp>(std::move(screens_factory));
    app->SetCommandLineArgs(args);
    app->Init();
    // The user was told what to set, which file is at fault, or that no
    // display or renderer could be had.
    if (app->start_refused() || app->DeviceFailedForGood()) {
      app.reset();
      return start_refused_status;
    }
    // A class icon: the window made next, and again at each display mode
    // change, shows it. Without one (logged) the window goes on.
    static_cast<void>(set_window_icon(app->mHWnd, data_path(window_icon_file)));
    app->MakeWindow();
    set_title(*app);
    running = true;
    app->Start();
    if (app->DeviceFailedForGood()) {
      // Told in the box and the log already; a save refused on the way out
      // is told as at any other exit.
      app.reset();
      tell_at_exit();
      return lark::fatal_error_status;
    }
  } catch (const std::exception& error) {
    const std::string title = running ? GameApp::product_name : GameApp::product_name + std::string(" cannot start");
    lark::show_fatal_error(title, fatal_error_text(error, running), app != nullptr ? app->mHWnd : nullptr);
    app.reset();
    // A save refused on the way out is told as at any other exit.
    tell_at_exit();
    return lark::fatal_error_status;
  }
  app.reset();
  tell_at_exit();
  if (lark::Skin* skin = lark::skin()) skin->clear_image_cache();
  if (lark::Skin* skin = lark::common_skin()) skin->clear_image_cache();

  open_play_url(folder, launcher);
  return 0;
}

}  // namespace nurax::ob
