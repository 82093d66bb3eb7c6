// A warning box the player is shown once a session: notes arrive from any
// thread, and the main thread shows what they gathered at its next update
// step (boxes without a parent window belong to the main thread).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace nurax {

// How a pending notice is told: in a box that waits for the player, or in
// writing (standard error and the log) by a program that must end without
// waiting for anybody.
enum class Telling { box, in_writing };

class ToldOnceBox {
 public:
  explicit ToldOnceBox(std::string title) : title_(std::move(title)) {}

  // Runs add under the box's lock; when it adds something to tell (true),
  // the box is pending. Answers what add answered.
  bool note(const std::function<bool()>& add);

  // Shows the text that `text` makes under the lock (or, told in writing,
  // writes it to stderr and the log), unless the box was told this session
  // already or the text is empty. Main thread only; without a note it costs
  // one atomic read.
  void show_pending(const std::function<std::string()>& text, Telling telling = Telling::box);

  // The text that `text` makes under the lock, whether the box was shown
  // or not, and no box after it: the caller tells it its own way.
  std::string take(const std::function<std::string()>& text);

  // Tests only: the box as at the start of a session, once clear (run
  // under the lock) has dropped what its owner gathered.
  void reset_for_test(const std::function<void()>& clear);

 private:
  std::string title_;
  std::atomic<bool> noted_{false};
  std::mutex lock_;
  bool told_ = false;
};

}  // namespace nurax
