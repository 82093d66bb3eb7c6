// Lark::ButtonWidget, the framework's push button: state images or a grey
// 3-D box, a label, an over-image fade and a listener.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "framework/widget/button_listener.h"
#include "framework/widget/widget.h"

namespace Lark {

class Font;

// Colour table entries of a button.
inline constexpr int button_color_label = 0;
inline constexpr int button_color_label_over = 1;
inline constexpr int button_color_dark = 2;
inline constexpr int button_color_light = 3;
inline constexpr int button_color_medium = 4;
inline constexpr int button_color_background = 5;

class ButtonWidget : public Widget {
 public:
  using Widget::MouseDown;
  using Widget::MouseUp;

  // The listener is required.
  ButtonWidget(int id, ButtonListener* listener);
  ~ButtonWidget() override;

  virtual void DrawButtonImage(Graphics* g, Image* image, const Rect& rect, int x, int y);
  virtual void SetFont(const boost::shared_ptr<Font>& font);
  virtual bool IsButtonDown();

  void Update() override;
  void Draw(Graphics* g) override;
  void SetDisabled(bool disabled) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseUp(int x, int y, int button, int clickCount) override;

  bool HaveButtonImage(const boost::shared_ptr<Image>& image, const Rect& rect) const;

  std::int32_t mId;
  std::wstring mLabel;
  std::int32_t mLabelJustify = 0;  // 0 centred, 1 right, else left
  boost::shared_ptr<Font> mFont;
  boost::shared_ptr<Image> mButtonImage;
  boost::shared_ptr<Image> mOverImage;
  boost::shared_ptr<Image> mDownImage;
  boost::shared_ptr<Image> mDisabledImage;
  Rect mNormalRect;  // states inside the button image, used when their width is not 0
  Rect mOverRect;
  Rect mDownRect;
  Rect mDisabledRect;
  bool mInverted = false;
  bool mBtnNoDraw = false;
  bool mFrameNoDraw = false;
  ButtonListener* mButtonListener;
  double mOverAlpha = 0;
  double mOverAlphaSpeed = 0;        // per update after the mouse left; 0: at once
  double mOverAlphaFadeInSpeed = 0;  // per update while over; 0: no fade-in

 protected:
  // Creates the label's system font at the first draw.
  void EnsureFont(int pointSize, int charSet);
  // Whether the over look changes with the hover state.
  bool OverLookChanges() const;
};

}  // namespace Lark
