/*
 * Shows progress while resource groups load, then closes and calls back. start() names the groups
 * to a GroupWait and takes its time estimate as the rate, the seconds the bar needs to fill. Each
 * calculate() advances the bar by frame time and corrects the rate against the real progress. The
 * screen finishes when the bar is full and the wait reports its end, or in start() if nothing is
 * pending.
 */
#include "lark/gui/grm_loading_screen.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "framework/app/lark_app_base.h"
#include "framework/color.h"
#include "framework/graphics/graphics.h"
#include "lark/gui/app_access.h"
#include "lark/gui/skin_settings.h"

namespace nurax::lark {

namespace {

// Looks the manager up on each call. Without one, progress is 1 and the wait is finished, so
// nothing is left to wait for.
class ApplicationGroupWait : public GroupWait {
 public:
  void wait_group(const std::string& name) override {
    if (resources::GroupResourceManager* manager = group_resource_manager()) manager->wait_group(name);
  }
  resources::WaitInfo begin_wait() override {
    resources::WaitInfo info;
    if (resources::GroupResourceManager* manager = group_resource_manager()) manager->begin_wait(&info);
    return info;
  }
  float loading_progress() const override {
    const resources::GroupResourceManager* manager = group_resource_manager();
    return manager != nullptr ? manager->loading_progress() : 1.0f;
  }
  bool is_finished() const override {
    const resources::GroupResourceManager* manager = group_resource_manager();
    return manager == nullptr || manager->is_finished();
  }
};

// An expected time of 0 would stall the bar.
float usable_rate(float seconds) { return std::max(seconds, GrmLoadingScreen::min_rate); }

// Rounds to the nearest pixel: width 801 at share 0.5 gives 400.5 + 0.5, so 401.
int bar_width(int width, float share) { return static_cast<int>(static_cast<float>(width) * share + 0.5f); }

// Without an application the frame time is 0 and the bar does not advance.
float frame_seconds() {
  const Lark::LarkAppBase* app = app_base();
  return app != nullptr ? static_cast<float>(app->mUpdateTime) / 1000.0f : 0.0f;
}

math::Dimensions2<int> app_size() {
  const Lark::LarkAppBase* app = app_base();
  return app != nullptr ? math::Dimensions2<int>{app->mWidth, app->mHeight} : screen_size();
}

}  // namespace

std::unique_ptr<GroupWait> application_group_wait() { return std::make_unique<ApplicationGroupWait>(); }

GrmLoadingScreen::GrmLoadingScreen() : GrmLoadingScreen(application_group_wait()) {}

GrmLoadingScreen::GrmLoadingScreen(std::unique_ptr<GroupWait> wait) : wait_(std::move(wait)) {
  control().set_dimensions(app_size());
}

GrmLoadingScreen::~GrmLoadingScreen() = default;

void GrmLoadingScreen::set_groups(const std::set<std::string>& groups) {
  // groups() returns a reference to this same set, so it may be passed straight back.
  if (&groups != &groups_) groups_ = groups;
}

void GrmLoadingScreen::set_callback(std::function<void()> on_loaded) { on_loaded_ = std::move(on_loaded); }

const std::set<std::string>& GrmLoadingScreen::groups() const { return groups_; }
float GrmLoadingScreen::rate() const { return rate_; }
float GrmLoadingScreen::displayed_progress() const { return displayed_; }

void GrmLoadingScreen::start() {
  // The groups are named before begin_wait(), whose estimate then sets the first rate: 2500 ms
  // gives 2.5 seconds, and min_rate is the floor.
  for (const std::string& name : groups_) wait_->wait_group(name);
  const resources::WaitInfo estimate = wait_->begin_wait();
  if (!estimate.pending) finish();
  rate_ = usable_rate(static_cast<float>(estimate.estimate_ms) / 1000.0f);
  on_loading_estimate(rate_, estimate.job_count);
}

void GrmLoadingScreen::on_pushed() {
  if (Lark::LarkAppBase* app = app_base()) app->SetLoadingMode(true);
  BasicScreen::on_pushed();
}

void GrmLoadingScreen::on_popped() {
  if (Lark::LarkAppBase* app = app_base()) app->SetLoadingMode(false);
  BasicScreen::on_popped();
}

void GrmLoadingScreen::calculate() {
  BasicScreen::calculate();
  const float dt = frame_seconds();
  const float real = wait_->loading_progress();
  // All three comparisons take the bar as the frame found it: a bar that passes
  // the real value now is pulled back only in the next frame.
  const float shown = displayed_;
  // The bar lags well behind: it speeds up.
  if (real > shown * 1.2f) rate_ = usable_rate(rate_ / 1.1f);
  // The rate is seconds for a full bar, so a smaller one is faster. With shown 0.5, real 0.65 and
  // rate 2, real exceeds 0.6, the rate drops to about 1.82, and a frame of 0.016 s adds about
  // 0.009.
  if (real > shown) displayed_ += (1.0f / rate_) * dt;
  // It ran ahead: it is pulled back and slowed down.
  if (real < shown) {
    displayed_ = real;
    rate_ *= 1.1f;
  }
  on_progress(displayed_);
  control().invalidate();
  // Both are required: the estimated bar can fill before loading ends, and loading can end while
  // the bar is still catching up.
  if (displayed_ > 0.9999f && wait_->is_finished()) finish();
  std::this_thread::sleep_for(std::chrono::milliseconds(idle_sleep_ms));
}

void GrmLoadingScreen::draw(Lark::Graphics* g) {
  const int x0 = screen_offset().x;
  const math::Dimensions2<int> size = app_size();
  g->SetColor(Lark::Color(0, 0, 0, 255));
  g->FillRect(x0, 0, size.width, size.height);
  g->SetColor(Lark::Color(255, 255, 255, 255));
  // The white bar shows the smoothed progress in the top 10 pixels; the red one below it, 20
  // pixels high, shows the real progress.
  g->FillRect(x0, 0, bar_width(size.width, displayed_), 10);
  g->SetColor(Lark::Color(255, 0, 0, 255));
  g->FillRect(x0, 10, bar_width(size.width, wait_->loading_progress()), 20);
}

void GrmLoadingScreen::finish() {
  // A screen that stays shown while its close is held back must not call
  // back again.
  if (finished_) return;
  // Set before close() and the callback, so that a call to finish() from within either returns at
  // once.
  finished_ = true;
  close(true);
  if (on_loaded_) on_loaded_();
}

void install_grm_loading_screen() {
  // Each call of the factory makes a new screen that waits on the application's resource manager.
  set_loading_screen_factory([] { return std::make_shared<GrmLoadingScreen>(); });
}

}  // namespace nurax::lark
