#include "framework/app/demo_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "framework/app/app_test_support.h"
#include "framework/app/demo_file.h"
#include "platform/random.h"
#include "platform/window/messages.h"
#include "platform/window/requires_display.h"

namespace Lark {
namespace {

using namespace nurax::platform;
using test::AppTest;
using test::AppWindowTest;
using test::TestApp;

LPARAM Point(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

// The playback tools' questions stand open until the test answers them.
class AskingRecorder : public DemoRecorder {
 public:
  using DemoRecorder::DemoRecorder;

 protected:
  bool AskJumpTime(const std::string& /*lastText*/) override { return true; }
  bool AskMarker(const std::vector<std::string>& /*lines*/) override { return true; }
};

// An application with the real recorder that logs, at every update, the
// update number, a draw of the updates' generator (seeded again from the
// clock at update 9, as a game starting there does), and now and then a
// registry value and the clipboard's text.
class DemoApp : public TestApp {
 public:
  DemoApp(const std::string& file, bool playing) {
    auto demo = std::make_unique<AskingRecorder>(*this);
    mRecorder = demo.get();
    SetDemo(std::move(demo));
    mDemoFileName = file;
    mPlaying = playing;
    mRecording = !playing;
    mRandSeed = 1;
    nurax::platform::srand(1);
    mWidgets.mOnUpdate = [this] { OnUpdate(); };
  }

  void OnUpdate() {
    // A game starts: it seeds the generator from the clock.
    if (mUpdateCount == 9) nurax::platform::srand(nurax::platform::clock_seed());
    mWidgets.mEvents.push_back("update " + std::to_string(mUpdateCount) + " draw " +
                               std::to_string(nurax::platform::rand()));
    if (mUpdateCount % 7 == 0) {
      std::uint32_t type = 0;
      std::uint8_t data[64] = {};
      std::uint32_t length = sizeof data;
      const bool read = ReadRegistryValue("DemoValue", &type, data, &length);
      mWidgets.mEvents.push_back("registry " + (read ? std::string(reinterpret_cast<const char*>(data), length) : "-"));
    }
    if (mUpdateCount == 12) mWidgets.mEvents.push_back("clipboard " + ReadClipboardText());
  }

  // Steps the loop on a clock that moves 1 ms a step until `count` more
  // updates ran.
  void RunUpdates(int count) {
    const int target = mUpdateCount + count;
    for (int i = 0; i < 100000 && mUpdateCount < target; ++i) Step();
  }
  void Step() {
    mTestClock.mNow += 1;
    bool updated = false;
    UpdateAppStep(updated);
  }
  void Input(UINT message, WPARAM wparam, LPARAM lparam) {
    WindowProc(nullptr, message, wparam, lparam);
    RunUpdates(1);
  }

  DemoRecorder* mRecorder;
};

// Every kind of input the recorder distinguishes, spread over the updates.
void PlayScript(DemoApp& app) {
  app.RunUpdates(3);
  app.Input(WM_MOUSEMOVE, 0, Point(100, 100));      // long move from (0, 0)
  app.Input(WM_MOUSEMOVE, 0, Point(131, 69));       // short (31, -31)
  app.Input(WM_MOUSEMOVE, 0, Point(163, 69));       // long again: 32 across
  app.Input(WM_LBUTTONDOWN, 0, Point(163, 69));     // a button without a move
  app.Input(WM_LBUTTONUP, 0, Point(165, 70));       // a short move, then the button
  app.Input(WM_RBUTTONDBLCLK, 0, Point(600, 500));  // a double right click far away
  app.Input(WM_RBUTTONUP, 0, Point(600, 500));
  app.Input(WM_MBUTTONDOWN, 0, Point(600, 500));
  app.Input(WM_MBUTTONUP, 0, Point(600, 500));
  app.Input(WM_KEYDOWN, 'A', 0);
  app.Input(WM_CHAR, 0x416, 0);  // a character beyond 8 bits
  app.Input(WM_KEYUP, 'A', 0);
  app.Input(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(-240)) << 16, 0);
  app.RunUpdates(20);  // a quiet stretch
  app.Input(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0);
  app.RunUpdates(2);
}

TEST_F(AppTest, ARecordedSessionReplaysToTheSameEventsAndDraws) {
  const std::string file = mTemp / "session.dmo";
  std::vector<std::string> recorded;
  {
    DemoApp recorder(file, false);
    ASSERT_TRUE(recorder.WriteRegistryString("DemoValue", "before"));
    PlayScript(recorder);
    recorder.mRecorder->WriteOnRequest();
    recorder.mRecording = false;
    recorded = recorder.mWidgets.mEvents;
  }
  ASSERT_TRUE(std::filesystem::exists(file));

  DemoApp player(file, true);
  // The registry changed since: the recorded bytes still come back.
  player.mPlaying = false;
  ASSERT_TRUE(player.WriteRegistryString("DemoValue", "after!"));
  player.mPlaying = true;
  nurax::platform::srand(12345);  // the file's seed takes over
  std::string error;
  ASSERT_TRUE(player.mDemo->ReadDemoFile(error)) << error;
  for (int i = 0; i < 100000 && player.mPlaying; ++i) player.Step();
  EXPECT_FALSE(player.mPlaying);
  // The run goes on live after the last record: at most the update that
  // noticed the end follows.
  std::vector<std::string> replayed = player.mWidgets.mEvents;
  ASSERT_GE(replayed.size(), recorded.size());
  for (std::size_t i = recorded.size(); i < replayed.size(); ++i) {
    EXPECT_EQ(replayed[i].rfind("update ", 0), 0U) << replayed[i];
  }
  EXPECT_LE(replayed.size(), recorded.size() + 1);
  replayed.resize(recorded.size());
  EXPECT_EQ(replayed, recorded);
  EXPECT_NE(std::find(recorded.begin(), recorded.end(), "registry before"), recorded.end());
  EXPECT_NE(std::find(recorded.begin(), recorded.end(), "wheel -2"), recorded.end());
  EXPECT_NE(std::find(recorded.begin(), recorded.end(), "press 600,500 -2"), recorded.end());

  // Then the live mouse works again.
  player.mWidgets.mEvents.clear();
  player.Input(WM_MOUSEMOVE, 0, Point(5, 6));
  EXPECT_NE(std::find(player.mWidgets.mEvents.begin(), player.mWidgets.mEvents.end(), "move 5,6"),
            player.mWidgets.mEvents.end());
}

// Loading lasts as long as it takes, here three updates when recorded and
// seven when played back: the demo's clock leaves it out, and input made
// after it replays after it, at the update it was made at.
TEST_F(AppTest, InputAroundALoadingStretchReplaysOnItsSide) {
  const std::string file = mTemp / "loading.dmo";
  const auto run = [&file](bool playing, int loadingUpdates) {
    DemoApp app(file, playing);
    int loadingLeft = -1;  // before the loading
    app.mWidgets.mOnUpdate = [&app, &loadingLeft, loadingUpdates] {
      if (!app.mLoadingMode) app.mWidgets.mEvents.push_back("update " + std::to_string(app.mUpdateCount));
      if (loadingLeft < 0 && app.mUpdateCount == 4) {
        app.SetLoadingMode(true);
        loadingLeft = loadingUpdates;
      } else if (loadingLeft > 0 && --loadingLeft == 0) {
        app.SetLoadingMode(false);
      }
    };
    if (playing) {
      std::string error;
      EXPECT_TRUE(app.mDemo->ReadDemoFile(error)) << error;
      for (int i = 0; i < 100000 && app.mPlaying; ++i) app.Step();
    } else {
      app.Input(WM_MOUSEMOVE, 0, Point(10, 10));
      app.RunUpdates(2);
      app.Input(WM_MOUSEMOVE, 0, Point(20, 20));  // before the update that starts the loading
      for (int i = 0; i < 1000 && loadingLeft != 0; ++i) app.Step();
      app.Input(WM_MOUSEMOVE, 0, Point(30, 30));  // before the first update after it
      app.RunUpdates(2);
      app.mRecorder->WriteOnRequest();
      app.mRecording = false;
    }
    return app.mWidgets.mEvents;
  };
  const std::vector<std::string> recorded = run(false, 3);
  ASSERT_NE(std::find(recorded.begin(), recorded.end(), "move 30,30"), recorded.end());
  std::vector<std::string> replayed = run(true, 7);
  ASSERT_GE(replayed.size(), recorded.size());
  replayed.resize(recorded.size());
  EXPECT_EQ(replayed, recorded);
}

TEST_F(AppWindowTest, TheClipboardRoundTripsLiveAndThroughTheDemo) {
  const std::string file = mTemp / "clipboard.dmo";
  std::vector<std::string> recorded;
  {
    DemoApp recorder(file, false);
    recorder.CopyToClipboard("recorded text");
    EXPECT_EQ(recorder.ReadClipboardText(), "recorded text");
    recorder.RunUpdates(14);
    recorder.mRecorder->WriteOnRequest();
    recorder.mRecording = false;
    recorded = recorder.mWidgets.mEvents;
  }
  EXPECT_NE(std::find(recorded.begin(), recorded.end(), "clipboard recorded text"), recorded.end());

  DemoApp player(file, true);
  player.CopyToClipboard("not while playing");
  std::string error;
  ASSERT_TRUE(player.mDemo->ReadDemoFile(error)) << error;
  for (int i = 0; i < 100000 && player.mPlaying; ++i) player.Step();
  EXPECT_EQ(player.mWidgets.mEvents, recorded);
  player.mPlaying = false;
  EXPECT_EQ(player.ReadClipboardText(), "recorded text");
}

// A replay run ahead, by a playback key, a marker's jump or a time typed
// into "Jump To Time", meets every record at the update it was recorded at,
// as a replay played through does, and ends at the recorded end update
// having shown the widgets the same. Here updates and draws take time, as a
// game's do, so that the loop catches up several updates between draws and
// an update may be due as soon as a run ahead stops. A recording ends as
// the application's end writes it, or as the developer's key and a crash
// do, with a closing record at the end update.
TEST_F(AppTest, AReplayRunAheadEndsAtTheRecordedEndAsOnePlayedThrough) {
  const std::string file = mTemp / "run_ahead.dmo";
  const auto record = [&file](bool closingRecord, int& end) {
    DemoApp app(file, false);
    app.mRecorder->mMarkers = {{"late", 600}};
    app.RunUpdates(3);
    for (int i = 0; i < 17; ++i) {
      app.Input(WM_MOUSEMOVE, 0, Point(10 + 20 * i, 20 + 9 * i));
      app.Input(WM_KEYDOWN, static_cast<WPARAM>('A' + i), 0);
      app.RunUpdates(37);
      app.Input(WM_KEYUP, static_cast<WPARAM>('A' + i), 0);
    }
    app.RunUpdates(5);
    end = app.mUpdateCount;
    if (closingRecord) {
      app.mRecorder->WriteOnRequest();
    } else {
      app.mRecorder->WriteDemoFile();
    }
    app.mRecording = false;
    return app.mWidgets.mEvents;
  };

  const auto type = [](DemoApp& app, wchar_t key) { app.WindowProc(nullptr, WM_CHAR, static_cast<WPARAM>(key), 0); };
  // The question stands open for a few steps before it is answered.
  const auto wait = [](DemoApp& app) {
    for (int i = 0; i < 30; ++i) app.Step();
  };
  struct Row {
    const char* name;
    std::function<void(DemoApp&)> steer;
    bool runsAhead = true;
  };
  const Row rows[] = {
      {"played through", [](DemoApp&) {}, false},
      {"9", [&type](DemoApp& app) { type(app, L'9'); }},
      {"0", [&type](DemoApp& app) { type(app, L'0'); }},
      {"M", [&type](DemoApp& app) { type(app, L'M'); }},
      {"marker",
       [&](DemoApp& app) {
         type(app, L'L');
         wait(app);
         app.mRecorder->AnswerMarker(0);
       }},
      {"jump to time",
       [&](DemoApp& app) {
         type(app, L'J');
         wait(app);
         app.mRecorder->AnswerJumpTime("2");
       }},
  };
  for (const bool closingRecord : {false, true}) {
    int recordedEnd = 0;
    const std::vector<std::string> recorded = record(closingRecord, recordedEnd);
    ASSERT_GT(recordedEnd, 600);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (closingRecord ? ", closing record" : ""));
      DemoApp app(file, true);
      std::string error;
      ASSERT_TRUE(app.mDemo->ReadDemoFile(error)) << error;
      int mutedUpdates = 0;  // run ahead
      app.mWidgets.mOnUpdate = [&app, &mutedUpdates] {
        app.OnUpdate();
        app.mTestClock.mNow += 3;
        if (app.IsMuted()) ++mutedUpdates;
      };
      app.mWidgets.mOnDraw = [&app] { app.mTestClock.mNow += 25; };
      bool steered = false;
      for (int i = 0; i < 100000 && app.mPlaying; ++i) {
        if (!steered && app.mUpdateCount >= 20 && app.mUpdateState == UPDATESTATE_DONE) {
          steered = true;
          row.steer(app);
        }
        app.Step();
      }
      EXPECT_TRUE(steered);
      EXPECT_EQ(mutedUpdates >= 100, row.runsAhead) << mutedUpdates;
      EXPECT_FALSE(app.mPlaying);
      EXPECT_EQ(app.mUpdateCount, recordedEnd);
      EXPECT_EQ(app.mWidgets.mEvents, recorded);
    }
  }
}

// The recording ends as a loading does which began in an update that read
// the registry: the stream's last record is the one that update took, and
// the loading's end moves the clock past it. A replay, played through or run
// ahead, ends where the recording did, before an update it never made.
TEST_F(AppTest, AReplayWhoseRecordingEndedWithALoadingEndsWhereItDid) {
  const std::string file = mTemp / "loading_end.dmo";
  const auto run = [&file](bool playing, int loadingUpdates, wchar_t key) {
    DemoApp app(file, playing);
    int loadingLeft = -1;  // before the loading
    app.mWidgets.mOnUpdate = [&app, &loadingLeft, loadingUpdates] {
      if (app.mLoadingMode) {
        if (--loadingLeft == 0) app.SetLoadingMode(false);
        return;
      }
      app.OnUpdate();  // reads the registry at update 7
      if (app.mUpdateCount == 7) {
        app.SetLoadingMode(true);
        loadingLeft = loadingUpdates;
      }
    };
    if (playing) {
      std::string error;
      EXPECT_TRUE(app.mDemo->ReadDemoFile(error)) << error;
      if (key != 0) app.WindowProc(nullptr, WM_CHAR, static_cast<WPARAM>(key), 0);
      for (int i = 0; i < 100000 && app.mPlaying; ++i) app.Step();
      EXPECT_FALSE(app.mPlaying);
    } else {
      for (int i = 0; i < 1000 && loadingLeft != 0; ++i) app.Step();
      // The stream ends inside its last byte: the replay meets the byte's
      // padding only after the loading.
      Buffer& stream = app.mRecorder->GetBuffer();
      stream.SeekFront();
      EXPECT_NE(stream.GetBitsLeft() % 8, 0);
      app.mRecorder->WriteDemoFile();
      app.mRecording = false;
    }
    return std::pair(app.mUpdateCount, app.mWidgets.mEvents);
  };
  const auto [recordedEnd, recorded] = run(false, 3, 0);
  ASSERT_EQ(recordedEnd, 8);
  for (const wchar_t key : {L'\0', L'M'}) {
    SCOPED_TRACE(key == 0 ? "played through" : "run ahead");
    const auto [end, replayed] = run(true, 5, key);
    EXPECT_EQ(end, recordedEnd);
    EXPECT_EQ(replayed, recorded);
  }
}

TEST_F(AppTest, TheCrashBytesAreTheDemoFileAsItStands) {
  const std::string file = mTemp / "crash.dmo";
  DemoApp app(file, false);
  for (int round = 0; round < 3; ++round) {
    app.Input(WM_MOUSEMOVE, 0, Point(10 * round, 7 * round));
    app.RunUpdates(round * 5);
    const std::string crashBytes(app.mDemo->GetCrashDemoBytes());
    app.mDemo->WriteDemoFile();
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(crashBytes, std::string(std::istreambuf_iterator<char>(in), {})) << round;
  }
  app.mRecording = false;
}

// Reads back what the recorder wrote: a record header.
struct Header {
  int delta;
  bool isShort;
  int kind;
};
Header ReadHeader(Buffer& buffer) {
  Header header{};
  header.delta = buffer.ReadNumBits(4, false);
  header.isShort = buffer.ReadNumBits(1, false) != 0;
  header.kind = buffer.ReadNumBits(header.isShort ? 1 : 5, false);
  return header;
}

TEST_F(AppTest, ALateRecordIsPrecededByFillers) {
  TestApp app;
  DemoRecorder recorder(app);
  app.mUpdateCount = 40;
  recorder.WriteDemoRecordHeader(demo_update);
  Buffer& buffer = recorder.GetBuffer();
  buffer.SeekFront();
  for (int i = 0; i < 2; ++i) {
    const Header filler = ReadHeader(buffer);
    EXPECT_EQ(filler.delta, 15);
    EXPECT_FALSE(filler.isShort);
    EXPECT_EQ(filler.kind, demo_filler);
  }
  const Header record = ReadHeader(buffer);
  EXPECT_EQ(record.delta, 10);
  EXPECT_EQ(record.kind, demo_update);
  EXPECT_TRUE(buffer.AtEnd());
}

// A stream whose recorded lengths exceed what it holds ends the playback
// instead of reading beyond it.
TEST_F(AppTest, ADamagedRegistryRecordEndsThePlayback) {
  TestApp app;
  DemoRecorder recorder(app);
  app.mRecording = true;
  recorder.WriteDemoRecordHeader(demo_registry_read);
  Buffer& buffer = recorder.GetBuffer();
  buffer.WriteNumBits(1, 1);
  buffer.WriteLong(1);
  buffer.WriteLong(0x7FFFFFF0);  // the value's length
  buffer.WriteBytes("abc", 3);
  app.mRecording = false;
  app.mPlaying = true;
  buffer.SeekFront();
  const RecordedRegistryRead read = recorder.TakeRegistryRead();
  EXPECT_FALSE(read.mSuccess);
  recorder.ProcessDemo();
  EXPECT_FALSE(app.mPlaying);
}

TEST_F(AppTest, PlaybackKeysSteerTheReplay) {
  TestApp app;
  DemoRecorder recorder(app);
  recorder.mDemoEndUpdate = 400000;
  app.mUpdateCount = 100;
  struct Row {
    wchar_t key;
    int target;
  };
  for (const Row row : {Row{L'0', 400000}, Row{L'4', 388000}, Row{L'9', 399500}, Row{L'n', 101}}) {
    recorder.PlaybackKey(row.key);
    EXPECT_EQ(app.mDemoJumpTarget, row.target) << static_cast<char>(row.key);
  }
  recorder.PlaybackKey(L'+');
  EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 1.5);
  recorder.PlaybackKey(L'=');
  EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 1.0);
  recorder.PlaybackKey(L'P');
  EXPECT_TRUE(app.mDemoPaused);
  recorder.PlaybackKey(L'M');
  EXPECT_TRUE(app.mDemoRunToEnd);

  app.SetMusicVolume(0.5);
  app.SetSfxVolume(0.25);
  recorder.PlaybackKey(L's');
  EXPECT_EQ(app.GetMusicVolume(), 0);
  EXPECT_EQ(app.GetSfxVolume(), 0);
  recorder.PlaybackKey(L'S');
  EXPECT_EQ(app.GetMusicVolume(), 0.5);
  EXPECT_EQ(app.GetSfxVolume(), 0.25);
}

TEST_F(AppTest, JumpToTimeReadsHoursMinutesAndSeconds) {
  struct Row {
    const char* text;
    std::optional<int> seconds;
  };
  for (const Row& row : {Row{"1:02:03", 3723}, Row{"2:30", 150}, Row{"45", 45}, Row{"", std::nullopt},
                         Row{"1:x", std::nullopt}, Row{"1::2", std::nullopt}, Row{"9999999999", std::nullopt}}) {
    EXPECT_EQ(DemoRecorder::ParseJumpTime(row.text), row.seconds) << row.text;
  }
  TestApp app;
  DemoRecorder recorder(app);
  recorder.mDemoEndUpdate = 400000;
  recorder.JumpToTime("1:02:03");
  EXPECT_EQ(app.mDemoJumpTarget, 400000 - 3724 * 100);  // 10 ms updates
  recorder.JumpToTime("nonsense");
  EXPECT_EQ(app.mDemoJumpTarget, 400000 - 3724 * 100);
}

TEST_F(AppTest, TheMarkerListShowsTheMarkersAheadWithTheirTimeToTheEnd) {
  TestApp app;
  DemoRecorder recorder(app);
  recorder.mDemoEndUpdate = 400000;
  recorder.mMarkers = {{"passed", 50}, {"boss", 27600}};
  app.mUpdateCount = 100;
  const auto lines = recorder.MarkerListLines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].first, "boss (01:02:04)");
  EXPECT_EQ(lines[0].second, 27600U);
}

}  // namespace
}  // namespace Lark
