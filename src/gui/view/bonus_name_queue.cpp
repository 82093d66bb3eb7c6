/*
 * Hands out queued names oldest first and holds the latest text only weakly, so a text dropped
 * early lets the next name through at once.
 */
#include "gui/view/bonus_name_queue.h"

namespace nurax::ob::gui {

void BonusNameQueue::clear() {
  names_.clear();
  last_.reset();
}

std::shared_ptr<BasicRenderer> BonusNameQueue::show_next(float show_time, const Maker& make, const Age& age) {
  if (names_.empty()) return nullptr;
  if (const auto last = last_.lock(); last && age(*last) < show_time) return nullptr;
  const std::string name = std::move(names_.front());
  names_.pop_front();
  auto text = make(name);
  last_ = text;
  return text;
}

}  // namespace nurax::ob::gui
