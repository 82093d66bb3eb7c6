// Lark::ScrollListener: hears every value change of a scroll bar.
#pragma once

namespace Lark {

class ScrollListener {
 public:
  ScrollListener() = default;
  ScrollListener(const ScrollListener&) = default;
  ScrollListener& operator=(const ScrollListener&) = default;
  virtual ~ScrollListener() = default;

  virtual void ScrollPosition(int /*scrollbarId*/, double /*position*/) {}
};

}  // namespace Lark
