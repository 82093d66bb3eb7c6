/*
 * Lays out, draws and runs a message box whose buttons are separate top-level widgets that it
 * owns. Adding, removing, reordering, resizing and colouring the box are therefore passed on to
 * the buttons as well. A click comes back through ButtonDepress, which stores the id in mResult
 * and tells the listener, and WaitForResult steps the application until that value changes.
 * GetPreferredHeight adds up the same insets, gaps and fonts that Draw and Resize use, so a change
 * to one of them has to be carried to the others.
 */
#include "framework/services/dialog.h"

#include <algorithm>

#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/services/lark_services_app.h"
#include "framework/widget/dialog_button.h"
#include "framework/widget/widget_manager.h"

namespace Lark {

namespace {

constexpr int dialog_color_count = 7;

// Shared by every dialog: a dialog made without button images turns the
// label entries black here, and later dialogs start from that.
std::array<Color, dialog_color_count>& DialogColors() {
  static std::array<Color, dialog_color_count> colors = {
      Color(255, 255, 255), Color(255, 255, 0), Color(255, 255, 255), Color(255, 255, 255),
      Color(255, 255, 255), Color(80, 80, 80),  Color(255, 255, 255)};
  return colors;
}

// Null when there is no current application or it is no DialogListener; the button handlers then
// only keep the result.
DialogListener* ApplicationListener() { return dynamic_cast<DialogListener*>(AppHooks::Current()); }

boost::shared_ptr<Font> ArialUnicode(int points) {
  return boost::shared_ptr<Font>(new SysFont("Arial Unicode MS", points, false, false, false));
}

}  // namespace

Dialog::Dialog(const boost::shared_ptr<Image>& componentImage, const boost::shared_ptr<Image>& buttonComponentImage,
               int id, bool isModal, const std::wstring& header, const std::wstring& lines, const std::wstring& footer,
               int buttonMode)
    : mDialogListener(ApplicationListener()),
      mComponentImage(componentImage),
      mDialogHeader(header),
      mDialogFooter(footer),
      mDialogLines(lines),
      mButtonMode(buttonMode),
      mButtonHeight(buttonComponentImage ? buttonComponentImage->GetHeight() : 24),
      mId(id),
      mIsModal(isModal) {
  // Without buttons both pointers stay null, and the footer mode sets only mYesButton, so later
  // code tests each pointer before use.
  if (buttonMode == dialog_buttons_yes_no || buttonMode == dialog_buttons_ok_cancel) {
    mYesButton = new DialogButton(buttonComponentImage, dialog_button_yes, this);
    mNoButton = new DialogButton(buttonComponentImage, dialog_button_no, this);
    mYesButton->mLabel = buttonMode == dialog_buttons_yes_no ? L"YES" : L"OK";
    mNoButton->mLabel = buttonMode == dialog_buttons_yes_no ? L"NO" : L"CANCEL";
  } else if (buttonMode == dialog_buttons_footer) {
    mYesButton = new DialogButton(buttonComponentImage, dialog_button_yes, this);
    // The footer text becomes the button's label here, which is why Draw and GetPreferredHeight
    // leave the footer out in this mode.
    mYesButton->mLabel = footer;
  }
  auto& colors = DialogColors();
  if (!buttonComponentImage) {
    colors[dialog_color_button_text] = Color(0, 0, 0);
    colors[dialog_color_button_text_hilite] = Color(0, 0, 0);
  }
  // Runs after the buttons are made, because SetColor also hands the two label colours on to them.
  for (int i = 0; i < dialog_color_count; ++i) SetColor(i, colors[static_cast<std::size_t>(i)]);
  mHasTransparencies = true;
  mHasAlpha = true;
  mPriority = 1;
}

// The manager only shows the buttons; they are deleted here, with the box.
Dialog::~Dialog() {
  delete mYesButton;
  delete mNoButton;
}

void Dialog::SetButtonFont(const boost::shared_ptr<Font>& font) {
  if (mYesButton != nullptr) mYesButton->SetFont(font);
  if (mNoButton != nullptr) mNoButton->SetFont(font);
}

void Dialog::SetHeaderFont(const boost::shared_ptr<Font>& font) { mHeaderFont = font; }

void Dialog::SetLinesFont(const boost::shared_ptr<Font>& font) { mLinesFont = font; }

// Called before measuring and before drawing, so a font set earlier is kept and only a missing one
// is made.
void Dialog::EnsureFonts() {
  if (!mHeaderFont) mHeaderFont = ArialUnicode(14);
  if (!mLinesFont) mLinesFont = ArialUnicode(12);
}

int Dialog::LinesWidth(int width) const {
  // The last 4 pixels are a margin of 2 on each side, matching the 2 that Draw adds to the left
  // edge. A width of 320 with the default insets leaves 320 - 24 - 24 - 4 = 268.
  return width - mContentInsets[2] - mContentInsets[0] - mBackgroundInsets[2] - mBackgroundInsets[0] - 4;
}

void Dialog::AddedToManager(WidgetManager* manager) {
  Widget::AddedToManager(manager);
  // The buttons are top-level widgets, so that they draw above the box.
  if (mYesButton != nullptr) manager->AddWidget(mYesButton);
  if (mNoButton != nullptr) manager->AddWidget(mNoButton);
}

void Dialog::RemovedFromManager(WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  if (mYesButton != nullptr) manager->RemoveWidget(mYesButton);
  if (mNoButton != nullptr) manager->RemoveWidget(mNoButton);
}

void Dialog::OrderInManagerChanged() {
  Widget::OrderInManagerChanged();
  if (mWidgetManager == nullptr) return;
  // Raising the box alone would cover its buttons, so each is put in front of it again.
  if (mYesButton != nullptr) mWidgetManager->PutInfront(mYesButton, this);
  if (mNoButton != nullptr) mWidgetManager->PutInfront(mNoButton, this);
}

void Dialog::SetColor(int index, const Color& color) {
  Widget::SetColor(index, color);
  // A button numbers its own colours: the dialog's label colour is its 0 and the highlighted label
  // its 1. Other indexes concern the box alone.
  const int buttonIndex = index == dialog_color_button_text ? 0 : index == dialog_color_button_text_hilite ? 1 : -1;
  if (buttonIndex < 0) return;
  if (mYesButton != nullptr) mYesButton->SetColor(buttonIndex, color);
  if (mNoButton != nullptr) mNoButton->SetColor(buttonIndex, color);
}

void Dialog::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  const auto [bl, bt, br, bb] = mBackgroundInsets;
  const auto [cl, ct, cr, cb] = mContentInsets;
  static_cast<void>(bt);
  static_cast<void>(ct);
  if (mYesButton != nullptr && mNoButton != nullptr) {
    // With a width of 320 and the default insets and spacing, each button gets (320 - 48 - 8) / 2
    // = 132: the first starts at x + 24, the second at x + 164 and ends at x + 296, just at the
    // right inset.
    const int buttonWidth = (width - 2 * mButtonSidePadding - cr - br - bl - cl - mButtonHorzSpacing) / 2;
    const int yesX = x + bl + cl + mButtonSidePadding;
    const int yesY = y + height - cb - bb - mButtonHeight;
    mYesButton->Resize(yesX, yesY, buttonWidth, mButtonHeight);
    mNoButton->Resize(yesX + mButtonHorzSpacing + buttonWidth, yesY, buttonWidth, mButtonHeight);
  } else if (mYesButton != nullptr) {
    // A single button fills the whole width between the insets; mButtonSidePadding is not applied
    // to it.
    mYesButton->Resize(x + bl + cl, y + height - cb - bb - mButtonHeight, width - cr - br - bl - cl, mButtonHeight);
  }
}

void Dialog::Draw(Graphics* g) {
  EnsureFonts();
  const auto [bl, bt, br, bb] = mBackgroundInsets;
  if (mComponentImage) {
    g->DrawImageNineGrid(Rect(bl, bt, mWidth - bl - br, mHeight - bt - bb), mComponentImage.get());
  } else {
    g->SetColor(GetColor(dialog_color_outline));
    // The plain box is drawn 12 pixels inside the widget's edges, which leaves room at the right
    // and bottom for the shadow.
    g->DrawRect(12, 12, mWidth - 25, mHeight - 25);
    g->SetColor(GetColor(dialog_color_bkg));
    g->FillRect(13, 13, mWidth - 26, mHeight - 26);
    g->SetColor(Color(0, 0, 0, 128));
    // The two half-transparent strips meet at mHeight - 12 without overlapping, since an overlap
    // would show as a darker corner.
    g->FillRect(mWidth - 12, 24, 12, mHeight - 36);
    g->FillRect(24, mHeight - 12, mWidth - 24, 12);
  }
  int y = mContentInsets[1] + bt;
  if (!mDialogHeader.empty()) {
    // Text is placed by its baseline, so y moves down to the header's baseline here and is turned
    // back into a top edge, below the header, after the drawing.
    y = y - mHeaderFont->GetAscentPadding() + mHeaderFont->GetAscent();
    g->SetFont(mHeaderFont);
    g->SetColor(GetColor(dialog_color_header));
    WriteCenteredLine(g, y, mDialogHeader);
    y = y - mHeaderFont->GetAscent() + mHeaderFont->GetHeight() + mSpaceAfterHeader;
  }
  g->SetFont(mLinesFont);
  g->SetColor(GetColor(dialog_color_lines));
  y += WriteWordWrapped(g, Rect(bl + mContentInsets[0] + 2, y, LinesWidth(mWidth), 0), mDialogLines,
                        mLinesFont->GetLineSpacing() + mLineSpacingOffset, mTextAlign);
  if (!mDialogFooter.empty() && mButtonMode != dialog_buttons_footer) {
    y += mHeaderFont->GetLineSpacing() + 8;
    g->SetFont(mHeaderFont);
    g->SetColor(GetColor(dialog_color_footer));
    WriteCenteredLine(g, y, mDialogFooter);
  }
}

int Dialog::GetPreferredHeight(int width) {
  EnsureFonts();
  int height = mContentInsets[3] + mContentInsets[1] + mBackgroundInsets[3] + mBackgroundInsets[1];
  // Tells whether a block already stands above, so that gaps go only between blocks. A header
  // alone with two buttons of height 24 gives the insets, the header, 8, 24 and a last 8.
  bool anything = false;
  if (!mDialogHeader.empty()) {
    height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
    anything = true;
  }
  if (!mDialogLines.empty()) {
    if (anything) height += mSpaceAfterHeader;
    // Serves only to measure the wrapped text; nothing is drawn with it.
    Graphics g;
    g.SetFont(mLinesFont);
    height +=
        GetWordWrappedHeight(&g, LinesWidth(width), mDialogLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset);
    anything = true;
  }
  if (!mDialogFooter.empty() && mButtonMode != dialog_buttons_footer) {
    if (anything) height += 8;
    height += mHeaderFont->GetLineSpacing();
    anything = true;
  }
  if (mButtonMode != dialog_buttons_none) {
    if (anything) height += 8;
    height += mButtonHeight + 8;
  }
  return height;
}

void Dialog::MouseDown(int x, int y, int /*button*/, int clickCount) {
  if (clickCount != 1) return;
  SetAppCursor(2);
  mDragging = true;
  // The grab point is kept relative to the box, and MouseDrag compares later positions with it.
  mDragMouseX = x;
  mDragMouseY = y;
}

void Dialog::MouseDrag(int x, int y) {
  if (!mDragging || mWidgetManager == nullptr) return;
  // At most 8 pixels of the box may leave the manager's area on any side.
  int newX = std::max(mX + x - mDragMouseX, -8);
  // In a manager 800 wide, a box 320 wide can go from -8 to 488.
  newX = std::min(newX, mWidgetManager->mWidth + 8 - mWidth);
  int newY = std::max(mY + y - mDragMouseY, -8);
  newY = std::min(newY, mWidgetManager->mHeight + 8 - mHeight);
  // When the box is stopped at a limit the grab point follows the pointer: at mX 0, grabbed at 50
  // and dragged to 30, the box stops at -8 and the grab point becomes 38. It stays at least 8
  // pixels inside the box.
  mDragMouseX = std::max(8, std::min(mX + x - newX, mWidth - 9));
  mDragMouseY = std::max(8, std::min(mY + y - newY, mHeight - 9));
  Move(newX, newY);
}

void Dialog::MouseUp(int /*x*/, int /*y*/, int /*button*/, int /*clickCount*/) {
  if (!mDragging) return;
  SetAppCursor(0);
  mDragging = false;
}

void Dialog::ButtonPress(int id) {
  if (id != dialog_button_yes && id != dialog_button_no) return;
  if (mDialogListener != nullptr) mDialogListener->DialogButtonPress(mId, id);
}

void Dialog::ButtonDepress(int id) {
  if (id != dialog_button_yes && id != dialog_button_no) return;
  // Set before the listener is told, so a listener that looks at the dialog finds the result
  // there.
  mResult = id;
  if (mDialogListener != nullptr) mDialogListener->DialogButtonDepress(mId, id);
}

int Dialog::WaitForResult(bool kill) {
  LarkAppBase* app = mWidgetManager != nullptr ? mWidgetManager->mApp : nullptr;
  // A dialog outside a manager has no application to step, so the call returns at once.
  if (app == nullptr) return mResult;
  bool updated = false;
  while (app->UpdateAppStep(updated) && mWidgetManager != nullptr && mResult == dialog_no_result) {
  }
  // Copied before the kill, which may give up the dialog for deletion.
  const int result = mResult;
  if (kill) {
    if (auto* services = dynamic_cast<LarkServicesApp*>(app)) services->KillDialog(mId);
  }
  return result;
}

}  // namespace Lark
