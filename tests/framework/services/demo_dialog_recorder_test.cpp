#include "framework/services/demo_dialog_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/app_test_support.h"
#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image_files/image_lib_image.h"
#include "framework/graphics/image_files/png_writer.h"
#include "framework/graphics/memory_image.h"
#include "framework/services/demo_jump_dialog.h"
#include "framework/services/demo_marker_dialog.h"
#include "framework/widget/dialog_button.h"
#include "framework/widget/input_processor_base.h"
#include "framework/widget/scrollbar_widget.h"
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
  PlaybackApp(const std::string& file, bool playing, bool variableStep = false) {
    auto clock = std::make_unique<test::TestClock>();
    mTestClock = clock.get();
    SetClock(std::move(clock));
    mProductName = AppTest::ProductName();
    mRegKey = "Tavrisk\\LarkTest";
    mWidth = 800;
    mHeight = 600;
    mVariableStep = variableStep;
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

  // Ends as the game does: its adapter deletes the widgets the manager
  // still holds, whether the loop ended by a shutdown or by an exception.
  ~PlaybackApp() override { DeleteAllWidgets(); }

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
    Press(key, character);
    Step(3);
  }
  void Press(int key, wchar_t character) {
    WindowProc(nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    if (character != 0) WindowProc(nullptr, WM_CHAR, static_cast<WPARAM>(character), 0);
    WindowProc(nullptr, WM_KEYUP, static_cast<WPARAM>(key), 0);
  }
  void Click(int x, int y, bool twice = false) {
    SendClick(x, y, twice);
    Step(3);
  }
  void SendClick(int x, int y, bool twice = false) {
    WindowProc(nullptr, WM_MOUSEMOVE, 0, Point(x, y));
    WindowProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
    WindowProc(nullptr, WM_LBUTTONUP, 0, Point(x, y));
    if (twice) {
      WindowProc(nullptr, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(x, y));
      WindowProc(nullptr, WM_LBUTTONUP, 0, Point(x, y));
    }
  }
  void ClickOn(Widget* widget) {
    const auto at = widget->GetAbsPos();
    Click(at.x + 5, at.y + 5);
  }
  // The input sent by `send` is taken by the next message step; then the
  // clock moves by `ms` before the next pass.
  void AtTheNextMessageStep(const std::function<void()>& send, std::uint32_t ms) {
    for (int i = 0; i < 100 && mUpdateState != UPDATESTATE_DONE; ++i) Step();
    send();
    Step();
    mTestClock->mNow += ms;
  }
  // Plays on until the demo has ended; the update it ended at.
  int PlayToTheEnd() {
    for (int i = 0; i < 100000 && mPlaying && !mShutdown; ++i) Step();
    return mUpdateCount;
  }
  // A double click on a line of the list where it is drawn now.
  void ChooseLine(ListWidget& list, int index) {
    const auto at = LinePoint(list, index);
    Click(at.x, at.y, true);
  }
  // A key held down: the window system repeats its key-down.
  void Hold(int key, int repeats) {
    for (int i = 0; i < repeats; ++i) WindowProc(nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    WindowProc(nullptr, WM_KEYUP, static_cast<WPARAM>(key), 0);
    Step(3);
  }
  // Turned down by the notches, one message each.
  void WheelDown(int notches) {
    for (int i = 0; i < notches; ++i) {
      WindowProc(nullptr, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(-WHEEL_DELTA)) << 16, 0);
    }
    Step(3);
  }
  void Drag(nurax::math::Point2<int> from, nurax::math::Point2<int> to) {
    WindowProc(nullptr, WM_MOUSEMOVE, 0, Point(from.x, from.y));
    WindowProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, Point(from.x, from.y));
    WindowProc(nullptr, WM_MOUSEMOVE, MK_LBUTTON, Point(to.x, to.y));
    WindowProc(nullptr, WM_LBUTTONUP, 0, Point(to.x, to.y));
    Step(3);
  }
  // The middle of a line's left end, in window coordinates.
  static nurax::math::Point2<int> LinePoint(ListWidget& list, int index) {
    const int lineHeight = list.mFont->GetHeight();
    const auto at = list.GetAbsPos();
    return {at.x + 10, at.y + 4 + static_cast<int>((index - list.mPosition) * lineHeight) + lineHeight / 2};
  }
  // Everything the widgets show, as the screen would get it.
  std::unique_ptr<MemoryImage> Picture() {
    auto image = std::make_unique<MemoryImage>();
    image->Create(mWidth, mHeight);
    mManager->MarkAllDirty();
    Graphics g(image.get());
    mManager->DrawScreen(&g);
    return image;
  }

  test::TestClock* mTestClock;
  WidgetManager* mManager;
  DemoDialogRecorder* mRecorder;
};

class DemoDialogsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Markers 1 and 3 seconds before the end; the first is passed by then.
    RecordDemo({{"early", 100}, {"boss", 900}, {"late", 700}});
  }

  void RecordDemo(const std::vector<DemoMarker>& markers, int updates = recorded_updates) {
    PlaybackApp recorder(mFile, false, mVariableStep);
    recorder.RunUntil(updates);
    recorder.mRecorder->mMarkers = markers;
    recorder.mDemo->WriteDemoFile();
    recorder.mRecording = false;
  }

  // A player that has played 2 seconds of the demo (or the updates asked for).
  std::unique_ptr<PlaybackApp> StartPlayer(int played = 200) {
    auto player = std::make_unique<PlaybackApp>(mFile, true, mVariableStep);
    std::string error;
    EXPECT_TRUE(player->mDemo->ReadDemoFile(error)) << error;
    player->RunUntil(played);
    return player;
  }

  const std::string mFile = mTemp / "played.dmo";
  // The timing the game ships with, where each update's length is recorded.
  bool mVariableStep = false;
};

// Hears what reaches the replayed game.
class GameInput : public InputProcessorBase {
 public:
  void MouseMove(int x, int y) override { Note("move", x, y); }
  void MouseDown(int x, int y, int count) override { Note("press", x, y, count); }
  void MouseUp(int x, int y, int count) override { Note("release", x, y, count); }
  void MouseWheel(int delta) override { Note("wheel", delta); }
  void MouseHover(int x, int y) override { Note("hover", x, y); }
  void RequestHover() override { Note("request hover"); }
  void KeyUp(int key) override { Note("up", key); }
  void KeyDown(int key) override { Note("down", key); }
  void KeyChar(wchar_t character) override { Note("char", static_cast<int>(character)); }

  std::vector<std::string> mHeard;

 private:
  template <class... Values>
  void Note(const std::string& what, Values... values) {
    std::string line = what;
    ((line += " " + std::to_string(values)), ...);
    mHeard.push_back(line);
  }
};

const char* TimingName(bool variableStep) { return variableStep ? "variable step" : "fixed step"; }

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
  player->ChooseLine(list, 1);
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
  const auto first = PlaybackApp::LinePoint(dialog->List(), 0);
  player->Click(first.x, first.y);
  player->ClickOn(dialog->mYesButton);
  EXPECT_EQ(player->mDemoJumpTarget, 900);
  EXPECT_LT(player->RunUntil(900), 50);
  EXPECT_EQ(player->mUpdateCount, 900);
}

// Enter is Ok and Escape Cancel in the list, as in a dialog box of the
// system, also over a paused demo and with no marker at all; the picture the
// list covered is drawn again though the demo stands.
TEST_F(DemoDialogsTest, TheMarkerListAnswersEnterAndEscape) {
  auto player = StartPlayer();
  player->Type('L', L'l');
  auto* dialog = dynamic_cast<DemoMarkerDialog*>(player->mRecorder->GetQuestion());
  ASSERT_NE(dialog, nullptr);
  player->Type(VK_DOWN, 0);
  player->Type(VK_RETURN, L'\r');
  EXPECT_EQ(player->mRecorder->GetQuestion(), nullptr);
  EXPECT_EQ(player->mDemoJumpTarget, 900);

  for (const bool variableStep : {false, true}) {
    SCOPED_TRACE(TimingName(variableStep));
    mVariableStep = variableStep;
    RecordDemo({});
    player = StartPlayer();
    player->Type('P', L'p');
    const int standing = player->mUpdateCount;
    for (const UINT key : {VK_ESCAPE, VK_RETURN}) {
      SCOPED_TRACE(key);
      player->Type('L', L'l');
      dialog = dynamic_cast<DemoMarkerDialog*>(player->mRecorder->GetQuestion());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->List().GetLineCount(), 0);
      const int draws = player->mDrawCount;
      player->Type(static_cast<int>(key), key == VK_RETURN ? L'\r' : L'\x1b');
      EXPECT_EQ(player->mRecorder->GetQuestion(), nullptr);
      EXPECT_GT(player->mDrawCount, draws);
      const int redrawn = player->mDrawCount;
      player->Step(20);
      EXPECT_EQ(player->mDrawCount, redrawn);
    }
    EXPECT_EQ(player->mDemoJumpTarget, 0);
    EXPECT_EQ(player->mUpdateCount, standing);
    // Resumed, it plays on to the recording's end.
    player->Type('P', L'p');
    player->Step(100);
    EXPECT_GT(player->mUpdateCount, standing);
    player->RunUntil(recorded_updates);
    EXPECT_EQ(player->mUpdateCount, recorded_updates);
  }
}

// The keys and clicks that answer a question are the question's alone: the
// replayed game hears none of them, paused or not, and hears its own input
// again once the question has gone.
TEST_F(DemoDialogsTest, WhatAnswersAQuestionNeverReachesTheReplayedGame) {
  for (const bool paused : {false, true}) {
    for (const UINT key : {VK_ESCAPE, VK_RETURN}) {
      SCOPED_TRACE(testing::Message() << (paused ? "paused, key " : "key ") << key);
      auto player = StartPlayer();
      auto game = boost::make_shared<GameInput>();
      player->mManager->SetInputProcessor(game);
      if (paused) player->Type('P', L'p');
      player->Type('L', L'l');
      auto* dialog = dynamic_cast<DemoMarkerDialog*>(player->mRecorder->GetQuestion());
      ASSERT_NE(dialog, nullptr);
      player->Type(VK_DOWN, 0);
      player->Type(static_cast<int>(key), key == VK_RETURN ? L'\r' : L'\x1b');
      EXPECT_EQ(player->mRecorder->GetQuestion(), nullptr);
      player->Type('L', L'l');
      dialog = dynamic_cast<DemoMarkerDialog*>(player->mRecorder->GetQuestion());
      ASSERT_NE(dialog, nullptr);
      player->ClickOn(dialog->mNoButton);
      EXPECT_EQ(player->mRecorder->GetQuestion(), nullptr);
      // Given back as the replay goes on, with its next message step.
      player->Step(10);
      EXPECT_EQ(game->mHeard, std::vector<std::string>{});
      EXPECT_EQ(player->mManager->mInputProcessor.get(), game.get());
    }
  }
}

// Run to its end while paused, the demo hands over to the live input: the
// playback's pause, whose key it no longer takes, ends with it.
TEST_F(DemoDialogsTest, ADemoRunToItsEndWhilePausedGoesOnLive) {
  auto player = StartPlayer();
  player->Type('P', L'p');
  player->Type('0', L'0');
  for (int i = 0; i < 1000 && player->mPlaying; ++i) player->Step();
  ASSERT_FALSE(player->mPlaying);
  EXPECT_FALSE(player->mDemoPaused);
  const int ended = player->mUpdateCount;
  player->Step(100);
  EXPECT_GT(player->mUpdateCount, ended);
}

// At its end the replayed pointer goes: the widget it was over is left and
// the popup it showed (a tooltip) is taken down; the live pointer, which is
// not over the window, is over nothing.
TEST_F(DemoDialogsTest, AtItsEndTheDemoTakesWhatItsPointerShowedWithIt) {
  auto player = StartPlayer();
  Widget button;
  button.Resize(100, 100, 50, 20);
  player->mManager->AddWidget(&button);
  Widget tooltip;
  tooltip.Resize(90, 70, 80, 20);
  player->mManager->MouseMove(110, 110);
  player->mManager->AddPopup(&tooltip);
  ASSERT_EQ(player->mManager->mOverWidget, &button);

  player->Type('0', L'0');
  for (int i = 0; i < 1000 && player->mPlaying; ++i) player->Step();
  EXPECT_FALSE(player->mPlaying);
  EXPECT_EQ(player->mManager->mPopupWidget, nullptr);
  EXPECT_FALSE(player->mManager->HasWidget(&tooltip));
  EXPECT_EQ(player->mManager->mOverWidget, nullptr);
  // Off the manager before they go, whatever the demo left.
  player->mManager->RemovePopup();
  player->mManager->RemoveWidget(&button);
}

// Forty markers ahead, a dozen of them in view at once; the first has a name
// far wider than the list.
std::vector<DemoMarker> ManyMarkers() {
  std::vector<DemoMarker> markers;
  for (std::uint32_t i = 0; i < 40; ++i) markers.push_back({"marker " + std::to_string(i + 1), 300 + i * 10});
  markers[0].mName += " " + std::string(80, 'W');
  return markers;
}

TEST_F(DemoDialogsTest, TheLastOfFortyMarkersIsReachedByTheWheelTheKeysAndTheScrollBar) {
  RecordDemo(ManyMarkers());
  struct Way {
    const char* name;
    std::function<void(PlaybackApp&, DemoMarkerDialog&)> scroll;
  };
  const Way ways[] = {
      {"wheel", [](PlaybackApp& player, DemoMarkerDialog&) { player.WheelDown(10); }},
      // Past the last line: the selection stops there.
      {"keys",
       [](PlaybackApp& player, DemoMarkerDialog&) {
         for (int i = 0; i < 45; ++i) player.Type(VK_DOWN, 0);
       }},
      {"bar",
       [](PlaybackApp& player, DemoMarkerDialog& dialog) {
         ScrollbarWidget& bar = dialog.Box().VerticalBar();
         const auto at = bar.GetAbsPos();
         const int x = at.x + bar.mWidth / 2;
         player.Drag({x, at.y + bar.GetThumbPosition() + bar.GetThumbSize() / 2}, {x, at.y + bar.mHeight});
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    auto player = StartPlayer();
    player->Type('L', L'l');
    auto* dialog = dynamic_cast<DemoMarkerDialog*>(player->mRecorder->GetQuestion());
    ASSERT_NE(dialog, nullptr);
    ListWidget& list = dialog->List();
    ASSERT_EQ(list.GetLineCount(), 40);
    ASSERT_LT(list.mPageSize, 20);
    EXPECT_EQ(list.GetStringAt(39), L"marker 40 (00:00:03)");

    way.scroll(*player, *dialog);
    // The last line is whole in view at the bottom.
    const int lineHeight = list.mFont->GetHeight();
    const int bottom = list.GetAbsPos().y + list.mHeight - 4;
    EXPECT_LE(PlaybackApp::LinePoint(list, 39).y + lineHeight / 2, bottom);
    EXPECT_GT(PlaybackApp::LinePoint(list, 39).y + lineHeight, bottom);
    player->ChooseLine(list, 39);
    EXPECT_EQ(player->mRecorder->GetQuestion(), nullptr);
    EXPECT_EQ(player->mDemoJumpTarget, 690);
  }
}

// Keeps the picture, for a look after a failure, as
// "<suite>_<test>_<what>.png" in the current folder, where the program tests
// keep theirs; its path, or why it could not be written.
std::string Keep(MemoryImage& picture, const std::string& what) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "_" + test->name() + "_" + what + ".png";
  ImageLib::Image png;
  if (!png.Allocate(picture.GetWidth(), picture.GetHeight())) return "(no room for " + name + ")";
  for (int y = 0; y < png.mHeight; ++y) {
    for (int x = 0; x < png.mWidth; ++x) png.Row(y)[x] = picture.GetBits()[y * png.mWidth + x] | 0xFF000000u;
  }
  const std::string path = (std::filesystem::current_path() / name).string();
  return ImageLib::WritePNGImage(path, png) ? path : "(" + name + " not written)";
}

// Whether any pixel of the area is dark, as text is on the list's white.
bool HasInk(MemoryImage& image, int left, int top, int right, int bottom) {
  const std::uint32_t* bits = image.GetBits();
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const std::uint32_t pixel = bits[y * image.GetWidth() + x];
      if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 128) return true;
    }
  }
  return false;
}

TEST_F(DemoDialogsTest, AMarkerWiderThanTheListScrollsIntoViewSideways) {
  RecordDemo(ManyMarkers());
  auto player = StartPlayer();
  player->Type('L', L'l');
  auto* dialog = dynamic_cast<DemoMarkerDialog*>(player->mRecorder->GetQuestion());
  ASSERT_NE(dialog, nullptr);
  ListWidget& list = dialog->List();
  const int average = list.mFont->CharWidth(L'x');
  const auto at = list.GetAbsPos();
  // The first line's row, and the right end of the list's text area.
  const int top = at.y + 4;
  const int bottom = top + list.mFont->GetHeight();
  const int right = at.x + list.mWidth - 4;
  ASSERT_GT(list.mFont->StringWidth(list.GetStringAt(0)), list.mWidth);

  // Cut off at first: the name runs to the edge.
  const auto first = player->Picture();
  EXPECT_TRUE(HasInk(*first, right - average, top, right, bottom)) << Keep(*first, "cut_off");

  // Right held down: the line's end comes into view with one average
  // character to spare.
  player->Hold(VK_RIGHT, 200);
  const auto scrolled = player->Picture();
  EXPECT_FALSE(HasInk(*scrolled, right - average + 1, top, right, bottom)) << Keep(*scrolled, "scrolled");
  EXPECT_TRUE(HasInk(*scrolled, right - 4 * average, top, right - average, bottom)) << Keep(*scrolled, "scrolled");

  // Kept for a look when something failed: a few characters in from the
  // left, the wheel turned once, a line selected.
  player->Hold(VK_LEFT, 200);
  player->Hold(VK_RIGHT, 2);
  player->WheelDown(1);
  player->Type(VK_DOWN, 0);
  player->Type(VK_DOWN, 0);
  if (HasFailure()) std::cout << "the list at the end: " << Keep(*player->Picture(), "last") << "\n";
}

// Ended by a signal or a close request while a question shows, the
// application takes the question down while its widget manager is there and
// gives the game its input back; then it goes as the game does, whose
// adapter deletes the widgets its manager still holds. Left by an exception,
// it goes without shutting down first: the question goes with the widgets,
// once.
TEST_F(DemoDialogsTest, AQuestionOpenAtTheEndGoesBeforeItsManager) {
  struct End {
    const char* name;
    std::function<void(PlaybackApp&)> ends;
  };
  const End ends[] = {
      {"signal", [](PlaybackApp& player) { player.Shutdown(); }},
      {"close request",
       [](PlaybackApp& player) {
         player.WindowProc(nullptr, WM_CLOSE, 0, 0);
         player.Step(3);
       }},
      {"exception", nullptr},
  };
  for (const wchar_t question : {L'l', L'j'}) {
    for (const bool paused : {false, true}) {
      for (const End& end : ends) {
        SCOPED_TRACE(testing::Message() << static_cast<char>(question) << (paused ? " paused, " : " running, ")
                                        << end.name);
        auto player = StartPlayer();
        auto game = boost::make_shared<GameInput>();
        player->mManager->SetInputProcessor(game);
        if (paused) player->Type('P', L'p');
        player->Type(question == L'l' ? 'L' : 'J', question);
        ASSERT_NE(player->mRecorder->GetQuestion(), nullptr);
        if (end.ends) {
          end.ends(*player);
          EXPECT_TRUE(player->mShutdown);
          EXPECT_EQ(player->mRecorder->GetQuestion(), nullptr);
          EXPECT_EQ(player->mManager->mInputProcessor.get(), game.get());
        }
        player.reset();
      }
    }
  }
}

// The ways a question is answered.
struct Answer {
  const char* name;
  std::function<void(PlaybackApp&, DemoQuestionDialog&)> send;
};
const Answer answers[] = {
    {"Escape", [](PlaybackApp& player, DemoQuestionDialog&) { player.Press(VK_ESCAPE, L'\x1b'); }},
    {"Enter", [](PlaybackApp& player, DemoQuestionDialog&) { player.Press(VK_RETURN, L'\r'); }},
    {"Cancel",
     [](PlaybackApp& player, DemoQuestionDialog& question) {
       const auto at = question.mNoButton->GetAbsPos();
       player.SendClick(at.x + 5, at.y + 5);
     }},
    {"Ok",
     [](PlaybackApp& player, DemoQuestionDialog& question) {
       const auto at = question.mYesButton->GetAbsPos();
       player.SendClick(at.x + 5, at.y + 5);
     }},
};
// The clock's moves between a question's close and the next pass: none, two
// refresh periods, more than the time accumulator holds.
constexpr std::uint32_t clock_moves[] = {0, 20, 1500};

// However a question over the running replay is answered, and however late
// the next pass comes, the replay goes on from where the question opened
// to the recording's end: each update keeps the time it was recorded with.
TEST_F(DemoDialogsTest, AfterAQuestionTheReplayGoesOnToItsEnd) {
  for (const bool variableStep : {false, true}) {
    mVariableStep = variableStep;
    RecordDemo({{"boss", 900}, {"late", 700}});
    const int end = StartPlayer()->PlayToTheEnd();
    for (const wchar_t question : {L'l', L'j'}) {
      for (const Answer& answer : answers) {
        for (const std::uint32_t move : clock_moves) {
          SCOPED_TRACE(testing::Message() << TimingName(variableStep) << ", " << static_cast<char>(question) << ", "
                                          << answer.name << ", " << move << " ms");
          auto player = StartPlayer();
          player->Type(question == L'l' ? 'L' : 'J', question);
          DemoQuestionDialog* dialog = player->mRecorder->GetQuestion();
          ASSERT_NE(dialog, nullptr);
          const int opened = player->mUpdateCount;
          player->AtTheNextMessageStep([&] { answer.send(*player, *dialog); }, move);
          ASSERT_EQ(player->mRecorder->GetQuestion(), nullptr);
          EXPECT_EQ(player->mDemoJumpTarget, 0);
          const int ended = player->PlayToTheEnd();
          EXPECT_FALSE(player->mPlaying);
          EXPECT_GE(ended, opened + 50);
          EXPECT_EQ(ended, end);
        }
      }
    }
  }
}

// Paused on a screen, the marker list closed by Escape and the jump question
// by Cancel, then going on: the replay plays to its end, however late each
// next pass comes.
TEST_F(DemoDialogsTest, APausedReplayGoesOnAfterItsQuestions) {
  for (const bool variableStep : {false, true}) {
    mVariableStep = variableStep;
    RecordDemo({});
    const int end = StartPlayer()->PlayToTheEnd();
    for (const std::uint32_t move : clock_moves) {
      SCOPED_TRACE(testing::Message() << TimingName(variableStep) << ", " << move << " ms");
      auto player = StartPlayer();
      player->AtTheNextMessageStep([&] { player->Press('P', L'P'); }, move);
      ASSERT_TRUE(player->mDemoPaused);
      const int paused = player->mUpdateCount;
      for (const wchar_t question : {L'L', L'J'}) {
        player->AtTheNextMessageStep([&] { player->Press(question, question); }, move);
        DemoQuestionDialog* dialog = player->mRecorder->GetQuestion();
        ASSERT_NE(dialog, nullptr);
        player->AtTheNextMessageStep([&] { answers[question == L'L' ? 0 : 2].send(*player, *dialog); }, move);
        ASSERT_EQ(player->mRecorder->GetQuestion(), nullptr);
        player->Step(20);
      }
      EXPECT_EQ(player->mUpdateCount, paused);
      player->AtTheNextMessageStep([&] { player->Press('P', L'P'); }, move);
      ASSERT_FALSE(player->mDemoPaused);
      EXPECT_EQ(player->PlayToTheEnd(), end);
      EXPECT_FALSE(player->mPlaying);
    }
  }
}

// The ways a question is closed that the table below goes through: Escape,
// Cancel clicked, and Ok clicked on the jump question or a marker
// double-clicked in the list. Each is sent, not yet read.
const Answer closings[] = {
    answers[0],
    answers[2],
    {"Ok or a marker",
     [](PlaybackApp& player, DemoQuestionDialog& question) {
       if (auto* list = dynamic_cast<DemoMarkerDialog*>(&question)) {
         const auto at = PlaybackApp::LinePoint(list->List(), 0);
         player.SendClick(at.x, at.y, true);
       } else {
         answers[3].send(player, question);
       }
     }},
};

// A playback key typed after the input that closes a question acts once, as
// it would had it come by itself: read in the same message step as that
// input, in the next step, or in one that comes after a clock move past what
// the time accumulator holds. Then the replay plays to its end, where it
// would have without the question.
TEST_F(DemoDialogsTest, AKeyTypedAfterAQuestionClosesActsOnceHoweverItIsRead) {
  enum class Read { same_step, next_step, after_a_long_wait };
  const std::pair<Read, const char*> reads[] = {
      {Read::same_step, "same step"}, {Read::next_step, "next step"}, {Read::after_a_long_wait, "after a long wait"}};
  for (const bool variableStep : {false, true}) {
    mVariableStep = variableStep;
    // Short, for the many replays: a second and a half, played from the
    // 20th update.
    RecordDemo({{"boss", 120}, {"late", 100}}, 150);
    const auto start = [this] { return StartPlayer(20); };
    const int end = start()->PlayToTheEnd();
    // Run ahead, the replay ends where the run ahead stops.
    auto ahead = start();
    ahead->AtTheNextMessageStep([&] { ahead->Press('0', L'0'); }, 0);
    const int endAhead = ahead->PlayToTheEnd();
    for (const wchar_t question : {L'L', L'J'}) {
      for (const Answer& closing : closings) {
        for (const wchar_t key : {L'P', L'L', L'0'}) {
          for (const auto& [read, readName] : reads) {
            for (const bool paused : {false, true}) {
              SCOPED_TRACE(testing::Message() << TimingName(variableStep) << ", " << static_cast<char>(question)
                                              << " closed by " << closing.name << ", then " << static_cast<char>(key)
                                              << " read " << readName << (paused ? ", paused" : ", running"));
              auto player = start();
              if (paused) player->AtTheNextMessageStep([&] { player->Press('P', L'P'); }, 0);
              ASSERT_EQ(player->mDemoPaused, paused);
              player->AtTheNextMessageStep([&] { player->Press(question, question); }, 0);
              DemoQuestionDialog* dialog = player->mRecorder->GetQuestion();
              ASSERT_NE(dialog, nullptr);
              const auto typeKey = [&] { player->Press(key, key); };
              if (read == Read::same_step) {
                player->AtTheNextMessageStep(
                    [&] {
                      closing.send(*player, *dialog);
                      typeKey();
                    },
                    0);
              } else {
                player->AtTheNextMessageStep([&] { closing.send(*player, *dialog); }, 0);
                ASSERT_EQ(player->mRecorder->GetQuestion(), nullptr);
                if (read == Read::after_a_long_wait) {
                  player->mTestClock->mNow += 1500;
                  player->Step();
                }
                player->AtTheNextMessageStep(typeKey, 0);
              }

              DemoQuestionDialog* now = player->mRecorder->GetQuestion();
              EXPECT_EQ(now != nullptr, key == L'L');
              EXPECT_EQ(player->mDemoPaused, key == L'P' ? !paused : paused);
              if (key == L'0') EXPECT_EQ(player->mDemoJumpTarget, player->mRecorder->mDemoEndUpdate);
              if (now != nullptr) {
                ASSERT_NE(dynamic_cast<DemoMarkerDialog*>(now), nullptr);
                player->AtTheNextMessageStep([&] { answers[0].send(*player, *now); }, 0);
                ASSERT_EQ(player->mRecorder->GetQuestion(), nullptr);
              }
              if (player->mDemoPaused) player->AtTheNextMessageStep([&] { player->Press('P', L'P'); }, 0);
              ASSERT_FALSE(player->mDemoPaused);
              EXPECT_EQ(player->PlayToTheEnd(), key == L'0' ? endAhead : end);
              EXPECT_FALSE(player->mPlaying);
            }
          }
        }
      }
    }
  }
}

// Recorded: a capital typed slowly, its Shift, key, character and releases
// each at an update of its own, then more letters. Replayed and paused
// between the key's down and its character, the questions opened and
// answered with the live keys a player types (a capital's Shift among them),
// then going on: the replay plays to its end and the replayed game hears
// what the recorded one heard.
TEST_F(DemoDialogsTest, APauseInTheMiddleOfATypedKeyLeavesTheReplayedTyping) {
  for (const bool variableStep : {false, true}) {
    SCOPED_TRACE(TimingName(variableStep));
    mVariableStep = variableStep;
    std::vector<std::string> recorded;
    {
      PlaybackApp recorder(mFile, false, variableStep);
      auto game = boost::make_shared<GameInput>();
      recorder.mManager->SetInputProcessor(game);
      recorder.RunUntil(300);
      for (const auto& [message, key] : std::initializer_list<std::pair<UINT, WPARAM>>{
               {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'T'}, {WM_CHAR, L'T'}, {WM_KEYUP, 'T'}, {WM_KEYUP, VK_SHIFT}}) {
        recorder.WindowProc(nullptr, message, key, 0);
        recorder.RunUntil(recorder.mUpdateCount + 2);
      }
      recorder.Type('E', L'e');
      recorder.Type('S', L's');
      recorder.RunUntil(recorded_updates);
      recorder.mDemo->WriteDemoFile();
      recorder.mRecording = false;
      recorded = game->mHeard;
    }
    // The replay left alone: where it ends, what its game hears (the
    // recorded input, then the hover asked for at the end).
    const auto replay = [this, variableStep](const boost::shared_ptr<GameInput>& game) {
      auto player = std::make_unique<PlaybackApp>(mFile, true, variableStep);
      std::string error;
      EXPECT_TRUE(player->mDemo->ReadDemoFile(error)) << error;
      player->mManager->SetInputProcessor(game);
      return player;
    };
    auto alone = boost::make_shared<GameInput>();
    const int end = replay(alone)->PlayToTheEnd();
    ASSERT_EQ(std::vector<std::string>(alone->mHeard.begin(),
                                       alone->mHeard.begin() + static_cast<std::ptrdiff_t>(recorded.size())),
              recorded);

    auto game = boost::make_shared<GameInput>();
    auto player = replay(game);
    const std::string keyDown = "down " + std::to_string('T');
    for (int i = 0; i < 100000 && std::find(game->mHeard.begin(), game->mHeard.end(), keyDown) == game->mHeard.end();
         ++i) {
      player->Step();
    }
    ASSERT_EQ(game->mHeard.back(), keyDown);
    const auto shifted = [&player](int key, wchar_t character) {
      player->WindowProc(nullptr, WM_KEYDOWN, VK_SHIFT, 0);
      player->Press(key, character);
      player->WindowProc(nullptr, WM_KEYUP, VK_SHIFT, 0);
      player->Step(3);
    };
    shifted('P', L'P');
    ASSERT_TRUE(player->mDemoPaused);
    shifted('L', L'L');
    ASSERT_NE(player->mRecorder->GetQuestion(), nullptr);
    player->Type(VK_ESCAPE, L'\x1b');
    shifted('J', L'J');
    DemoQuestionDialog* dialog = player->mRecorder->GetQuestion();
    ASSERT_NE(dialog, nullptr);
    player->ClickOn(dialog->mNoButton);
    ASSERT_EQ(player->mRecorder->GetQuestion(), nullptr);
    EXPECT_EQ(game->mHeard.back(), keyDown);
    shifted('P', L'P');
    ASSERT_FALSE(player->mDemoPaused);
    EXPECT_EQ(player->PlayToTheEnd(), end);
    EXPECT_EQ(game->mHeard, alone->mHeard);
  }
}

}  // namespace
}  // namespace Lark
