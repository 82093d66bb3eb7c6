#include "framework/services/demo_dialog_recorder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "framework/app/app_test_support.h"
#include "framework/graphics/font.h"
#include "framework/services/demo_jump_dialog.h"
#include "framework/services/demo_marker_dialog.h"
#include "framework/widget/dialog_button.h"
#include "framework/widget/widget_manager.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"

namespace Lark {
namespace {

using namespace nurax::platform;
using test::AppTest;

constexpr int recorded_updates = 1000;  // 10 seconds of 10 ms updates

LPARAM Point(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

// An application with the real widgets and the dialog recorder, on a clock
// that moves 1 ms a step.
class PlaybackApp : public LarkAppBase {
 public:
  PlaybackApp(const std::string& file, bool playing) {
    auto clock = std::make_unique<test::TestClock>();
    mTestClock = clock.get();
    SetClock(std::move(clock));
    mProductName = AppTest::ProductName();
    mRegKey = "Tavrisk\\LarkTest";
    mWidth = 800;
    mHeight = 600;
    mVariableStep = false;
    auto manager = std::make_unique<WidgetManager>(this);
    mManager = manager.get();
    mManager->SetMouseMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    SetWidgetManager(std::move(manager));
    auto demo = std::make_unique<DemoDialogRecorder>(*this);
    mRecorder = demo.get();
    SetDemo(std::move(demo));
    mDemoFileName = file;
    mPlaying = playing;
    mRecording = !playing;
    mRandSeed = 1;
  }

  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      mTestClock->mNow += 1;
      bool updated = false;
      UpdateAppStep(updated);
    }
  }
  // The steps it took.
  int RunUntil(int update) {
    int steps = 0;
    for (; steps < 100000 && mUpdateCount < update && !mShutdown; ++steps) Step();
    return steps;
  }
  // A key as the window system sends it: down, its character, up.
  void Type(int key, wchar_t character) {
    WindowProc(nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    if (character != 0) WindowProc(nullptr, WM_CHAR, static_cast<WPARAM>(character), 0);
    WindowProc(nullptr, WM_KEYUP, static_cast<WPARAM>(key), 0);
    Step(3);
  }
  void Click(int x, int y, bool twice = false) {
    WindowProc(nullptr, WM_MOUSEMOVE, 0, Point(x, y));
    WindowProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
    WindowProc(nullptr, WM_LBUTTONUP, 0, Point(x, y));
    if (twice) {
      WindowProc(nullptr, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(x, y));
      WindowProc(nullptr, WM_LBUTTONUP, 0, Point(x, y));
    }
    Step(3);
  }
  void ClickOn(Widget* widget) { Click(widget->mX + 5, widget->mY + 5); }

  test::TestClock* mTestClock;
  WidgetManager* mManager;
  DemoDialogRecorder* mRecorder;
};

class DemoDialogsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    PlaybackApp recorder(mFile, false);
    recorder.RunUntil(recorded_updates);
    // Markers 1 and 3 seconds before the end; the first is passed by then.
    recorder.mRecorder->mMarkers = {{"early", 100}, {"boss", 900}, {"late", 700}};
    recorder.mDemo->WriteDemoFile();
    recorder.mRecording = false;
  }

  // A player that has played 2 seconds of the demo.
  std::unique_ptr<PlaybackApp> StartPlayer() {
    auto player = std::make_unique<PlaybackApp>(mFile, true);
    std::string error;
    EXPECT_TRUE(player->mDemo->ReadDemoFile(error)) << error;
    player->RunUntil(200);
    return player;
  }

  const std::string mFile = mTemp / "played.dmo";
};

TEST_F(DemoDialogsTest, JumpToTimeTakesTheTypedTimeAndTheDemoLandsThere) {
  auto player = StartPlayer();
  player->WriteDemoJumpTime("9");
  player->Type('J', L'j');
  auto* dialog = dynamic_cast<DemoJumpDialog*>(player->mRecorder->GetQuestion());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->mDialogHeader, L"Jump To Time");
  // The last text, selected: the opening key typed nothing into it.
  EXPECT_EQ(dialog->Edit().mString, L"9");
  EXPECT_EQ(player->mManager->mFocusWidget, &dialog->Edit());

  // The demo stands while the question is open, and the playback keys
  // are text for the field.
  const int standing = player->mUpdateCount;
  player->Type('5', L'5');
  player->Type('M', L'm');
  player->Type(VK_BACK, 0);
  player->Step(200);
  EXPECT_EQ(player->mUpdateCount, standing);
  EXPECT_FALSE(player->mDemoRunToEnd);
  EXPECT_EQ(dialog->Edit().mString, L"5");

  player->Type(VK_RETURN, L'\r');
  EXPECT_EQ(player->mRecorder->GetQuestion(), nullptr);
  EXPECT_EQ(player->ReadDemoJumpTime(), "5");
  // (5 + 1) seconds before the end, as the original counts.
  EXPECT_EQ(player->mDemoJumpTarget, recorded_updates - 600);
  EXPECT_FALSE(player->mManager->IsKeyDown(VK_RETURN));
  // Fast-forward: far fewer steps than playing 2 seconds takes.
  EXPECT_LT(player->RunUntil(recorded_updates - 600), 50);
  EXPECT_EQ(player->mUpdateCount, recorded_updates - 600);
  EXPECT_TRUE(player->mPlaying);

  // Cancel and Escape change nothing; the next question shows the new text.
  for (const bool escape : {false, true}) {
    player->Type('J', L'J');
    auto* again = dynamic_cast<DemoJumpDialog*>(player->mRecorder->GetQuestion());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Edit().mString, L"5");
    player->Type('1', L'1');
    if (escape) {
      player->Type(VK_ESCAPE, 0);
    } else {
      player->ClickOn(again->mNoButton);
    }
    EXPECT_EQ(player->mRecorder->GetQuestion(), nullptr) << escape;
    EXPECT_EQ(player->ReadDemoJumpTime(), "5");
    EXPECT_EQ(player->mDemoJumpTarget, recorded_updates - 600);
  }
  const int before = player->mUpdateCount;
  player->Step(100);
  EXPECT_GT(player->mUpdateCount, before);
}

TEST_F(DemoDialogsTest, MarkerListJumpsToTheChosenMarkerAhead) {
  auto player = StartPlayer();
  player->Type('L', L'l');
  auto* dialog = dynamic_cast<DemoMarkerDialog*>(player->mRecorder->GetQuestion());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->mDialogHeader, L"Marker List");
  ListWidget& list = dialog->List();
  ASSERT_EQ(list.GetLineCount(), 2);
  EXPECT_EQ(list.GetStringAt(0), L"boss (00:00:01)");
  EXPECT_EQ(list.GetStringAt(1), L"late (00:00:03)");

  // A double click on the second line chooses it.
  const int lineHeight = list.mFont->GetHeight();
  player->Click(list.mX + 10, list.mY + 4 + lineHeight + lineHeight / 2, true);
  EXPECT_EQ(player->mRecorder->GetQuestion(), nullptr);
  EXPECT_EQ(player->mDemoJumpTarget, 700);
  EXPECT_LT(player->RunUntil(700), 50);
  EXPECT_EQ(player->mUpdateCount, 700);

  // A line selected, then Ok; Ok without a selection changes nothing.
  player->Type('L', L'L');
  dialog = dynamic_cast<DemoMarkerDialog*>(player->mRecorder->GetQuestion());
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->List().GetLineCount(), 1);
  player->ClickOn(dialog->mYesButton);
  EXPECT_EQ(player->mRecorder->GetQuestion(), nullptr);
  EXPECT_EQ(player->mDemoJumpTarget, 700);
  player->Type('L', L'L');
  dialog = dynamic_cast<DemoMarkerDialog*>(player->mRecorder->GetQuestion());
  ASSERT_NE(dialog, nullptr);
  player->Click(dialog->List().mX + 10, dialog->List().mY + 4 + lineHeight / 2);
  player->ClickOn(dialog->mYesButton);
  EXPECT_EQ(player->mDemoJumpTarget, 900);
  EXPECT_LT(player->RunUntil(900), 50);
  EXPECT_EQ(player->mUpdateCount, 900);
}

TEST_F(DemoDialogsTest, AQuestionLeftOpenIsTakenDownWithTheApplication) {
  auto player = StartPlayer();
  player->Type('J', L'j');
  ASSERT_NE(player->mRecorder->GetQuestion(), nullptr);
  player.reset();
}

}  // namespace
}  // namespace Lark
