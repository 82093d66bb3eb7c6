// Lark::DialogButton, the button of dialogs: a nine-grid component image and
// a label that shifts while pressed.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "framework/widget/button_widget.h"

namespace Lark {

class DialogButton : public ButtonWidget {
 public:
  // Without a component image the button draws as a ButtonWidget.
  DialogButton(const boost::shared_ptr<Image>& componentImage, int id, ButtonListener* listener);

  void Draw(Graphics* g) override;

  boost::shared_ptr<Image> mComponentImage;
  std::int32_t mTranslateX = 1;  // shift while pressed
  std::int32_t mTranslateY = 1;
  std::int32_t mTextOffsetX = 0;
  std::int32_t mTextOffsetY = 0;
};

}  // namespace Lark
