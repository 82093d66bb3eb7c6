/*
 * Runs dialogs against an application object with an 800 by 600 widget manager, whose dialogs log
 * their id when deleted. The tests read geometry, buttons and drag state straight from the
 * dialog's members. A replaced dialog is deleted late, so it can still be read until
 * ProcessSafeDeleteList runs. Clicks go in as window messages and come out as the id given to
 * ButtonDepress and as the result of WaitForResult. The drawing test needs no application: it
 * records the draw calls as text.
 */
#include "framework/services/dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_font.h"
#include "framework/graphics/recording_image.h"
#include "framework/services/lark_services_app.h"
#include "framework/widget/dialog_button.h"
#include "framework/widget/widget_manager.h"
#include "platform/window/messages.h"

namespace Lark {
namespace {

using namespace nurax::platform;

// Dialogs that say when they are deleted.
class TrackedDialog : public Dialog {
 public:
  // The log outlives the application, which deletes the last dialogs.
  TrackedDialog(int id, bool isModal, const std::wstring& footer, int buttonMode,
                std::shared_ptr<std::vector<int>> deleted)
      : Dialog(nullptr, nullptr, id, isModal, L"Header", L"Some lines of text", footer, buttonMode),
        mDeleted(std::move(deleted)) {}
  // Each dialog holds its own share of the log. DialogApp's members are destroyed before its base
  // class, so a plain reference would dangle for dialogs deleted by the base.
  ~TrackedDialog() override { mDeleted->push_back(mId); }
  std::shared_ptr<std::vector<int>> mDeleted;
};

class DialogApp : public LarkServicesApp {
 public:
  DialogApp() {
    mWidth = 800;
    mHeight = 600;
    auto manager = std::make_unique<WidgetManager>(this);
    // Taken before ownership is handed over below; from then on this pointer only observes.
    mManager = manager.get();
    // Equal rectangles map the mouse one to one, so a position in a message is also a widget
    // position.
    mManager->SetMouseMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    SetWidgetManager(std::move(manager));
  }
  // The header and lines passed to DoDialog are dropped: these dialogs carry the fixed texts of
  // TrackedDialog. Only the id, the modal flag, the footer and the button mode have an effect.
  Dialog* NewDialog(int id, bool isModal, const std::wstring& /*header*/, const std::wstring& /*lines*/,
                    const std::wstring& footer, int buttonMode) override {
    return new TrackedDialog(id, isModal, footer, buttonMode, mDeleted);
  }
  void ButtonDepress(int id) override { mButtons.push_back(id); }

  WidgetManager* mManager;
  std::shared_ptr<std::vector<int>> mDeleted = std::make_shared<std::vector<int>>();
  std::vector<int> mButtons;
};

TEST(DialogTest, DoDialogReplacesTheDialogOfTheIdAfterTheStep) {
  DialogApp app;
  Dialog* first = app.DoDialog(5, true, L"a", L"b", L"c", dialog_buttons_ok_cancel);
  EXPECT_EQ(first->mWidth, 400);
  // Centred across the screen: (800 - 400) / 2 = 200.
  EXPECT_EQ(first->mX, 200);
  EXPECT_EQ(first->mY, 120);
  EXPECT_EQ(first->mHeight, first->GetPreferredHeight(400));
  Dialog* second = app.DoDialog(5, true, L"a", L"b", L"c", dialog_buttons_yes_no);
  EXPECT_EQ(app.GetDialog(5), second);
  EXPECT_EQ(app.GetDialogCount(), 1);
  // The replaced dialog is detached at once but not yet deleted, which is why it can be read here.
  // After ProcessSafeDeleteList the pointer dangles.
  EXPECT_EQ(first->mWidgetManager, nullptr);
  EXPECT_TRUE(app.mDeleted->empty());
  app.ProcessSafeDeleteList();
  EXPECT_EQ(*app.mDeleted, std::vector<int>{5});
  EXPECT_FALSE(app.KillDialog(6));
  EXPECT_TRUE(app.KillDialog(5));
  EXPECT_EQ(app.GetDialogCount(), 0);
}

TEST(DialogTest, DraggingKeepsAllButEightPixelsInside) {
  DialogApp app;
  Dialog* dialog = app.DoDialog(1, false, L"", L"text", L"", dialog_buttons_none);
  dialog->Resize(100, 100, 200, 100);
  dialog->MouseDown(20, 20, 0, 2);  // a double click does not drag
  dialog->MouseDrag(0, 0);
  EXPECT_EQ(dialog->mX, 100);
  dialog->MouseDown(20, 20, 0, 1);
  dialog->MouseDrag(-1000, -1000);
  EXPECT_EQ(dialog->mX, -8);
  EXPECT_EQ(dialog->mY, -8);
  // The grab point moves with the clamp, from 20 to 8, so that it lies on the screen's first
  // column: -8 + 8 = 0.
  EXPECT_EQ(dialog->mDragMouseX, 8);
  dialog->MouseDrag(5000, 5000);
  EXPECT_EQ(dialog->mX, 800 + 8 - 200);
  EXPECT_EQ(dialog->mY, 600 + 8 - 100);
  // Likewise on the far side: 608 + 191 = 799, the last column.
  EXPECT_EQ(dialog->mDragMouseX, 200 - 9);
  dialog->MouseUp(0, 0, 0, 1);
  dialog->MouseDrag(0, 0);
  EXPECT_EQ(dialog->mX, 608);
}

TEST(DialogTest, ButtonsSitAtTheBottomAndTheFooterModeHasOne) {
  DialogApp app;
  Dialog* two = app.DoDialog(1, false, L"h", L"l", L"f", dialog_buttons_yes_no);
  two->Resize(100, 100, 300, 200);
  EXPECT_EQ(two->mYesButton->mLabel, L"YES");
  EXPECT_EQ(two->mNoButton->mLabel, L"NO");
  // 24 pixels of margin on each side and a gap of 8 leave 244, so each button is 122 wide. The
  // rectangles are in screen coordinates, hence the dialog's own 100 in them.
  const int width = (300 - 24 - 24 - 8) / 2;
  EXPECT_EQ(two->mYesButton->GetRect(), Rect(124, 100 + 200 - 24 - 24, width, 24));
  EXPECT_EQ(two->mNoButton->GetRect(), Rect(124 + 8 + width, 252, width, 24));
  Dialog* one = app.DoDialog(2, false, L"h", L"l", L"Continue", dialog_buttons_footer);
  one->Resize(0, 0, 300, 200);
  // With a single button the second pointer is null, so code that handles both must check it.
  EXPECT_EQ(one->mNoButton, nullptr);
  EXPECT_EQ(one->mYesButton->mLabel, L"Continue");
  EXPECT_EQ(one->mYesButton->GetRect(), Rect(24, 152, 252, 24));
}

TEST(DialogTest, APlainDialogDrawsAGreyBoxWithOutlineAndShadowThenItsTexts) {
  Dialog dialog(nullptr, nullptr, 1, false, L"Hi", L"", L"End", dialog_buttons_none);
  auto font = boost::shared_ptr<RecordingFont>(new RecordingFont());
  dialog.SetHeaderFont(font);
  dialog.SetLinesFont(font);
  dialog.Resize(0, 0, 200, 100);
  RecordingImage screen(800, 600);
  {
    Graphics g(&screen);
    dialog.Draw(&g);
  }
  const auto lines = screen.Take();
  // An assertion that ends the test, as the lines below index up to 4.
  ASSERT_GE(lines.size(), 5U);
  EXPECT_EQ(lines[1], "DrawRect (12,12,175,75) ffffffff 0");
  EXPECT_EQ(lines[2], "FillRect (13,13,174,74) ff505050 0");
  // The box covers 12 to 188 across and 12 to 88 down. This strip ends at 88, where the next one
  // starts, so the half-transparent shadow is not laid twice in the corner.
  EXPECT_EQ(lines[3], "FillRect (188,24,12,64) 80000000 0");
  EXPECT_EQ(lines[4], "FillRect (24,88,176,12) 80000000 0");
  // The header on its baseline (24 - 2 + 12); the footer a header line and
  // 8 below what the lines took (the drawing layer gives -4 for no text).
  EXPECT_EQ(font->draws, (std::vector<std::string>{"Hi@90,34 ffffff", "End@85,70 ffffff"}));
}

TEST(DialogTest, WaitForResultGivesTheCancelIdAfterCancelIsClicked) {
  DialogApp app;
  Dialog* dialog = app.DoDialog(9, true, L"Quit?", L"Really?", L"", dialog_buttons_ok_cancel);
  const Rect cancel = dialog->mNoButton->GetRect();
  // Mouse messages carry y in the high word and x in the low one; 5 pixels in from the corner is
  // inside the button.
  const LPARAM at = ((cancel.mY + 5) << 16) | (cancel.mX + 5);
  app.WindowProc(nullptr, WM_MOUSEMOVE, 0, at);
  app.WindowProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, at);
  app.WindowProc(nullptr, WM_LBUTTONUP, 0, at);
  // The click has already set the result, so the wait has nothing to wait for. Cancel is the
  // second button and gives the same result id as No.
  EXPECT_EQ(dialog->WaitForResult(true), dialog_button_no);
  EXPECT_EQ(app.mButtons, std::vector<int>{3009});
  EXPECT_EQ(app.GetDialogCount(), 0);
}

TEST(DialogTest, WaitForResultEndsWithoutAResultWhenTheApplicationShutsDown) {
  DialogApp app;
  Dialog* dialog = app.DoDialog(9, true, L"Quit?", L"Really?", L"", dialog_buttons_ok_cancel);
  // Shut down before the wait, which would otherwise have no click to end it.
  app.Shutdown();
  EXPECT_EQ(dialog->WaitForResult(false), dialog_no_result);
  EXPECT_EQ(app.GetDialogCount(), 1);
}

}  // namespace
}  // namespace Lark
