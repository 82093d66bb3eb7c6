// nurax::lark::GrmLoadingScreen, the loading screen that waits for groups of
// the group resource manager: a smoothed bar paced by the manager's estimate
// and the real progress below it; it closes and calls back when both are done.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "lark/gui/group_loading_screen.h"
#include "resources/group_resource_manager.h"

namespace nurax::lark {

// What the loading screen reads of the group resource manager.
class GroupWait {
 public:
  GroupWait() = default;
  virtual ~GroupWait() = default;
  GroupWait(const GroupWait&) = delete;
  GroupWait& operator=(const GroupWait&) = delete;

  virtual void wait_group(const std::string& name) = 0;
  virtual resources::WaitInfo begin_wait() = 0;
  // 0..1; 1 when nothing is pending.
  virtual float loading_progress() const = 0;
  virtual bool is_finished() const = 0;
};

// The application's manager, looked up on every call; without one nothing
// is pending.
std::unique_ptr<GroupWait> application_group_wait();

class GrmLoadingScreen : public GroupLoadingScreen {
 public:
  // The pace is never faster than this many seconds for the whole bar.
  static constexpr float min_rate = 0.001f;
  // The main thread leaves this much of every frame to the loader threads.
  static constexpr int idle_sleep_ms = 10;

  // Waits on the application's manager.
  GrmLoadingScreen();
  explicit GrmLoadingScreen(std::unique_ptr<GroupWait> wait);
  ~GrmLoadingScreen() override;

  void set_groups(const std::set<std::string>& groups) override;
  void set_callback(std::function<void()> on_loaded) override;

  // Requests the groups and takes the pace from the estimate; closes at
  // once when nothing is pending. The root is not activated.
  void start() override;
  // The application is in loading mode while the screen is in the stack.
  void on_pushed() override;
  void on_popped() override;
  // Moves the smoothed bar towards the real progress.
  void calculate() override;
  void draw(Lark::Graphics* g) override;

  const std::set<std::string>& groups() const;
  // Seconds the smoothed bar needs for the whole way at its current pace.
  float rate() const;
  float displayed_progress() const;

  // For loading screens that show more.
  virtual void on_loading_estimate(float /*seconds*/, std::int32_t /*resource_count*/) {}
  virtual void on_progress(float /*displayed*/) {}

 private:
  // Closes the screen and calls back, once.
  void finish();

  std::unique_ptr<GroupWait> wait_;
  std::function<void()> on_loaded_;
  std::set<std::string> groups_;
  float rate_ = 3.0f;
  float displayed_ = 0.0f;
  bool finished_ = false;
};

// Makes every adapter screen with resource groups wait behind a
// GrmLoadingScreen; called once at start-up, before the first screen starts.
void install_grm_loading_screen();

}  // namespace nurax::lark
