// Lark::ScrollbuttonWidget, the arrow button at each end of a scroll bar.
#pragma once

#include <cstdint>

#include "framework/widget/button_widget.h"

namespace Lark {

class ScrollbuttonWidget : public ButtonWidget {
 public:
  // arrowType 0 follows the id (0 up or left, else down or right); 1 and 3
  // force the up and left arrows, 3 and 4 a horizontal arrow.
  ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType);

  void Draw(Graphics* g) override;

  bool mHorizontal = false;
  std::int32_t mArrowType;
};

}  // namespace Lark
