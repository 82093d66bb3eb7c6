#include "gui/screens/loading_screen.h"

#include <exception>

#include "foundation/log/log.h"
#include "foundation/profile/stopwatch.h"
#include "gui/game_app.h"
#include "gui/screen_system.h"
#include "gui/settings.h"
#include "lark/gui/app_access.h"
#include "lark/gui/image_push_button.h"
#include "lark/gui/static_image.h"
#include "lark/property_manager_selecter.h"
#include "lark/resource/resource_manager.h"

namespace nurax::ob::gui {

namespace {

const LogChannel loading_log("Gui.LoadingScreen", log_error_flag, 0);

}  // namespace

std::shared_ptr<LoadingScreen> LoadingScreen::create(ScreenSystem* system, const std::string& skin_key, int /*flag*/) {
  return std::make_shared<LoadingScreen>(system, skin_key);
}

LoadingScreen::LoadingScreen(ScreenSystem* system, const std::string& skin_key)
    : BasicScreen(system, skin_key),
      progress_(
          std::make_unique<lark::StaticImage>(&control(), skin_key + "/progress", lark::lang_property_manager_id)),
      progress_background_(std::make_unique<lark::StaticImage>(&control(), skin_key + "/progress-background",
                                                               lark::lang_property_manager_id)),
      continue_(
          std::make_unique<lark::ImagePushButton>(&control(), skin_key + "/continue", lark::lang_property_manager_id)) {
  progress_background_->set_dimensions(progress_background_->image_dimensions());
  continue_->set_on_click([this] { finish_loading(); });
  continue_->hide();
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::set_callback(std::function<void()> callback) { callback_ = std::move(callback); }

void LoadingScreen::on_focus() {
  BasicScreen::on_focus();
  // How many updates the loading takes depends on the machine: a demo
  // neither records nor replays them, or a replay slower to load than the
  // recording would hand the recorded input to the loading screen.
  if (Lark::LarkAppBase* app = lark::app_base()) app->SetLoadingMode(true);
  ScreenSystem* system = screen_system();
  if (system != nullptr) system->set_wait_cursor(false);
  if (resources_ == nullptr && system != nullptr && system->application() != nullptr) {
    resources_ = system->application()->resource_manager();
  }
  // Every focus counts the group again from the start.
  through_ = false;
  if (resources_ != nullptr) resources_->start_loading(group_name);
}

void LoadingScreen::on_unfocus() {
  BasicScreen::on_unfocus();
  if (Lark::LarkAppBase* app = lark::app_base()) app->SetLoadingMode(false);
  if (ScreenSystem* system = screen_system()) system->set_wait_cursor(true);
}

bool LoadingScreen::load_step() {
  try {
    return resources_->load_next();
  } catch (const std::exception& e) {
    // A record that cannot load would stop the group for good: it is
    // reported here and counted as done, and loading goes on.
    loading_log.message() << e.what() << " (skipped)";
    resources_->skip_failed();
    return true;
  }
}

void LoadingScreen::calculate() {
  BasicScreen::calculate();
  const std::uint64_t budget_ms = settings::loading_screen_loading_tick.value();
  const Stopwatch watch;
  while (resources_ != nullptr && !through_ && resources_->loaded_count() != resources_->total_count()) {
    // Records loaded before are in the total but never counted: the end of
    // the group is the manager's answer, not the count.
    if (!load_step()) through_ = true;
    if (watch.elapsed_ms() >= budget_ms) break;
  }
  const int loaded_count = resources_ != nullptr ? resources_->loaded_count() : 0;
  const int total_count = resources_ != nullptr ? resources_->total_count() : 0;
  const math::Dimensions2<int> image = progress_->image_dimensions();
  if (through_ || loaded_count == total_count) {
    if (loaded_) return;
    progress_->set_dimensions(image);
    loaded_ = true;
    if (ScreenSystem* system = screen_system()) system->set_wait_cursor(true);
    finish_loading();
    return;
  }
  const unsigned width =
      static_cast<unsigned>(loaded_count) * static_cast<unsigned>(image.width) / static_cast<unsigned>(total_count);
  progress_->set_dimensions({static_cast<int>(width), image.height});
}

void LoadingScreen::finish_loading() {
  finished_ = true;
  if (ScreenSystem* system = screen_system()) {
    if (GameApp* app = system->application()) app->install_cursors();
    system->close_top();
  }
  if (callback_) callback_();
}

}  // namespace nurax::ob::gui
