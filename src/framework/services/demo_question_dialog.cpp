/*
 * Adds one content widget to the plain dialog and turns its buttons and keys into Ok or Cancel.
 * The content is owned here but, like the buttons, is a top-level widget of the manager, so
 * adding, removing, reordering and resizing are repeated for it after the base class has done its
 * part. Derived classes supply the content and decide what the two answers mean.
 */
#include "framework/services/demo_question_dialog.h"

#include "framework/graphics/fonts/sys_font.h"
#include "framework/widget/dialog_button.h"
#include "framework/widget/widget_manager.h"
#include "platform/window/virtual_keys.h"

namespace Lark {

namespace {

constexpr int space_above_buttons = 8;

}  // namespace

boost::shared_ptr<Font> DemoQuestionDialog::TextFont() {
  return boost::shared_ptr<Font>(new SysFont("Tahoma", 10, false, false, false));
}

DemoQuestionDialog::DemoQuestionDialog(const std::wstring& title, int contentHeight)
    : Dialog(nullptr, nullptr, 0, true, title, L"", L"", dialog_buttons_ok_cancel), mContentHeight(contentHeight) {
  // The answer goes to the question's owner, not to the application's
  // dialog buttons.
  mDialogListener = nullptr;
  // The Ok/Cancel mode makes both buttons, so neither pointer is null here or in Resize.
  mYesButton->mLabel = L"Ok";
  mNoButton->mLabel = L"Cancel";
}

DemoQuestionDialog::~DemoQuestionDialog() = default;

int DemoQuestionDialog::GetPreferredHeight(int width) {
  // The base was given no lines and adds no gap for them, so the gap under the title is added here
  // with the content.
  return Dialog::GetPreferredHeight(width) + mSpaceAfterHeader + mContentHeight;
}

void DemoQuestionDialog::AddedToManager(WidgetManager* manager) {
  Dialog::AddedToManager(manager);
  // Above the box, as the buttons are.
  if (mContent) manager->AddWidget(mContent.get());
}

void DemoQuestionDialog::RemovedFromManager(WidgetManager* manager) {
  Dialog::RemovedFromManager(manager);
  if (mContent) manager->RemoveWidget(mContent.get());
}

void DemoQuestionDialog::OrderInManagerChanged() {
  Dialog::OrderInManagerChanged();
  if (mWidgetManager != nullptr && mContent) mWidgetManager->PutInfront(mContent.get(), this);
}

void DemoQuestionDialog::Resize(int x, int y, int width, int height) {
  Dialog::Resize(x, y, width, height);
  if (!mContent) return;
  // The base call has just placed the buttons, and the content is measured up from them: with
  // buttons at y 300 and a content height of 200 it spans 92 to 292.
  const Rect buttons = mYesButton->GetRect();
  const int left = x + mBackgroundInsets[0] + mContentInsets[0];
  const int right = x + width - mBackgroundInsets[2] - mContentInsets[2];
  mContent->Resize(left, buttons.mY - space_above_buttons - mContentHeight, right - left, mContentHeight);
}

bool DemoQuestionDialog::AnswerKey(int key) {
  if (key == static_cast<int>(nurax::platform::VK_RETURN)) {
    Ok();
    return true;
  }
  if (key == static_cast<int>(nurax::platform::VK_ESCAPE)) {
    Cancel();
    return true;
  }
  return false;
}

void DemoQuestionDialog::ButtonDepress(int id) {
  Dialog::ButtonDepress(id);
  if (id == dialog_button_yes) {
    Ok();
  } else if (id == dialog_button_no) {
    Cancel();
  }
}

}  // namespace Lark
