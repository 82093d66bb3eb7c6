// Lark::Dialog: the framework's draggable message box with a header, word-
// wrapped lines, a footer and up to two buttons, drawn from a nine-grid
// image or as a plain grey box.
#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/widget/button_listener.h"
#include "framework/widget/widget.h"

namespace Lark {

class DialogButton;
class DialogListener;
class Font;

inline constexpr int dialog_button_yes = 1000;  // also OK and the footer's button
inline constexpr int dialog_button_no = 1001;   // also CANCEL

// Button modes.
inline constexpr int dialog_buttons_none = 0;
inline constexpr int dialog_buttons_yes_no = 1;
inline constexpr int dialog_buttons_ok_cancel = 2;
inline constexpr int dialog_buttons_footer = 3;

// Colour indexes.
inline constexpr int dialog_color_header = 0;
inline constexpr int dialog_color_lines = 1;
inline constexpr int dialog_color_footer = 2;
inline constexpr int dialog_color_button_text = 3;
inline constexpr int dialog_color_button_text_hilite = 4;
inline constexpr int dialog_color_bkg = 5;
inline constexpr int dialog_color_outline = 6;

inline constexpr int dialog_no_result = std::numeric_limits<std::int32_t>::max();

class Dialog : public Widget, public ButtonListener {
 public:
  Dialog(const boost::shared_ptr<Image>& componentImage, const boost::shared_ptr<Image>& buttonComponentImage, int id,
         bool isModal, const std::wstring& header, const std::wstring& lines, const std::wstring& footer,
         int buttonMode);
  ~Dialog() override;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  using ButtonListener::ButtonPress;
  using Widget::MouseDown;
  using Widget::MouseUp;
  using Widget::Resize;

  virtual void SetButtonFont(const boost::shared_ptr<Font>& font);
  virtual void SetHeaderFont(const boost::shared_ptr<Font>& font);
  virtual void SetLinesFont(const boost::shared_ptr<Font>& font);
  virtual int GetPreferredHeight(int width);
  virtual bool IsModal() { return mIsModal; }
  // Runs the application's steps until a button ends the dialog, the
  // dialog leaves its manager or the loop stops; with kill the application
  // then kills it. The clicked button's id, else dialog_no_result.
  virtual int WaitForResult(bool kill);

  void AddedToManager(WidgetManager* manager) override;
  void RemovedFromManager(WidgetManager* manager) override;
  void Draw(Graphics* g) override;
  void OrderInManagerChanged() override;
  void SetColor(int index, const Color& color) override;
  void Resize(int x, int y, int width, int height) override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseUp(int x, int y, int button, int clickCount) override;
  void MouseDrag(int x, int y) override;
  void ButtonPress(int id) override;
  void ButtonDepress(int id) override;

  DialogListener* mDialogListener;
  boost::shared_ptr<Image> mComponentImage;
  DialogButton* mYesButton = nullptr;
  DialogButton* mNoButton = nullptr;
  std::wstring mDialogHeader;
  std::wstring mDialogFooter;
  std::wstring mDialogLines;
  std::int32_t mButtonMode;
  boost::shared_ptr<Font> mHeaderFont;
  boost::shared_ptr<Font> mLinesFont;
  std::int32_t mTextAlign = 0;
  std::int32_t mLineSpacingOffset = 0;
  std::int32_t mButtonHeight;
  std::array<std::int32_t, 4> mBackgroundInsets{};  // left, top, right, bottom
  std::array<std::int32_t, 4> mContentInsets{24, 24, 24, 24};
  std::int32_t mSpaceAfterHeader = 10;
  bool mDragging = false;
  std::int32_t mDragMouseX = 0;
  std::int32_t mDragMouseY = 0;
  std::int32_t mId;
  bool mIsModal;
  std::int32_t mResult = dialog_no_result;
  std::int32_t mButtonHorzSpacing = 8;
  std::int32_t mButtonSidePadding = 0;

 private:
  void EnsureFonts();
  int LinesWidth(int width) const;
};

}  // namespace Lark
