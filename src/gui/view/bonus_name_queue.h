// The queue of caught bonus names the desktop shows one after another above
// the launcher, each for a set time unless its text vanishes earlier.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace nurax::ob::gui {

class BasicRenderer;

class BonusNameQueue {
 public:
  // Makes the text of a name (null when none is made).
  using Maker = std::function<std::shared_ptr<BasicRenderer>(const std::string&)>;
  // Seconds since a text appeared.
  using Age = std::function<float(const BasicRenderer&)>;

  void push(const std::string& name) { names_.push_back(name); }
  // Forgets the names and the last text.
  void clear();
  bool empty() const { return names_.empty(); }

  // When a name is due (none shown yet, the last text gone, or shown for
  // at least show_time), makes the oldest one's text and returns it; at
  // most one per call.
  std::shared_ptr<BasicRenderer> show_next(float show_time, const Maker& make, const Age& age);

 private:
  std::deque<std::string> names_;
  std::weak_ptr<BasicRenderer> last_;
};

}  // namespace nurax::ob::gui
