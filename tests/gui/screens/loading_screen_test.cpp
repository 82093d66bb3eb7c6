#include "gui/screens/loading_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "framework/app/app_test_support.h"
#include "framework/app/demo_recorder.h"
#include "gui/screens/new_player_screen.h"
#include "gui/screens/screens_fixture.h"
#include "lark/gui/image_push_button.h"
#include "lark/gui/static_image.h"
#include "lark/resource/resource_manager.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"

namespace nurax::ob::gui {
namespace {

class LoadingScreenTest : public test::ScreensTest {
 protected:
  LoadingScreenTest() { SetTick(0); }
  ~LoadingScreenTest() override { SetTick(10); }

  static void SetTick(unsigned ms) {
    lark::Config::application().set<unsigned>("loading_screen/@loading_tick", ms);
    static_cast<void>(lark::Config::application().load_values());
  }
  // The group "Common" of the given records, read by the loading manager.
  void WriteCommon(const std::string& records) { WriteCommon(manager, records); }
  void WriteCommon(lark::ResourceManager& into, const std::string& records) {
    std::string text = "<?xml version='1.0'?>\n<ResourceManifest><Resources id='Common'>" + records +
                       "</Resources></ResourceManifest>\n";
    std::replace(text.begin(), text.end(), '\'', '"');
    mDir.write("data/common.xml", text);
    ASSERT_TRUE(into.ParseResourcesFile("data/common.xml")) << into.GetErrorText();
  }
  static std::string Images(int count) {
    std::string records;
    for (int i = 0; i < count; ++i) records += "<Image id='c" + std::to_string(i) + "' path='data/bar.png'/>";
    return records;
  }
  LoadingScreen& Open() {
    screen = controller().loading_screen("menu/loading", 1);
    screen->set_resource_manager(&manager);
    screen->set_callback([this] { ++callbacks; });
    system->show(screen);
    return *screen;
  }
  int BarWidth() const { return screen->progress().dimensions().width; }

  lark::ResourceManager manager{&mApp};
  std::shared_ptr<LoadingScreen> screen;
  int callbacks = 0;
};

TEST_F(LoadingScreenTest, TickZeroLoadsOneRecordPerFrameAndTheBarFollows) {
  WriteCommon(Images(3));
  LoadingScreen& shown = Open();
  EXPECT_FALSE(shown.continue_button().visible());
  // The background takes its image's size; the bar 200 * loaded / 3.
  EXPECT_EQ(shown.progress_background().dimensions(), (math::Dimensions2<int>{200, 10}));
  const int widths[] = {66, 133};
  for (int frame = 1; frame <= 2; ++frame) {
    Step();
    EXPECT_EQ(manager.loaded_count(), frame);
    EXPECT_EQ(BarWidth(), widths[frame - 1]);
    EXPECT_FALSE(shown.loaded());
    EXPECT_EQ(system->cursor(), lark::ScreenSystem::wait_cursor);
    // A demo neither records nor replays the loading's updates.
    EXPECT_TRUE(mApp.mLoadingMode);
  }
  // Escape does not end the loading.
  Key(test::key_escape);
  EXPECT_EQ(manager.loaded_count(), 3);
  EXPECT_TRUE(shown.loaded());
  EXPECT_TRUE(shown.finished());
  EXPECT_EQ(BarWidth(), 200);
  EXPECT_EQ(callbacks, 1);
  Step();
  EXPECT_TRUE(system->empty());
  EXPECT_NE(system->cursor(), lark::ScreenSystem::wait_cursor);
  EXPECT_FALSE(mApp.mLoadingMode);
  // Completion happens once.
  shown.calculate();
  EXPECT_EQ(callbacks, 1);
}

TEST_F(LoadingScreenTest, ALargeBudgetLoadsTheWholeGroupInOneFrame) {
  SetTick(1000000);
  WriteCommon(Images(4));
  Open();
  Step();
  EXPECT_EQ(manager.loaded_count(), 4);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(LoadingScreenTest, AnEmptyGroupFinishesAtOnceWithAFullBar) {
  WriteCommon("");
  Open();
  Step();
  EXPECT_EQ(BarWidth(), 200);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(LoadingScreenTest, ARecordThatFailsIsSkippedAndTheRestStillLoads) {
  WriteCommon("<Image id='lost' path='data/none.png'/>" + Images(2));
  LoadingScreen& shown = Open();
  for (int frame = 0; frame < 3; ++frame) Step();
  EXPECT_TRUE(shown.finished());
  EXPECT_EQ(callbacks, 1);
  EXPECT_NE(manager.GetImage("c0"), nullptr);
  EXPECT_NE(manager.GetImage("c1"), nullptr);
}

TEST_F(LoadingScreenTest, RecordsLoadedBeforeDoNotKeepTheScreenWaiting) {
  WriteCommon(Images(3));
  ASSERT_NE(manager.LoadImage("c1"), nullptr);
  LoadingScreen& shown = Open();
  for (int frame = 0; frame < 3; ++frame) Step();
  EXPECT_EQ(manager.loaded_count(), 2);
  EXPECT_TRUE(shown.finished());
  EXPECT_EQ(BarWidth(), 200);
  EXPECT_EQ(callbacks, 1);
}

// The application's widget manager as its loop reaches it: each update
// steps the screens, then the widgets, as the game's own hidden widget does,
// and the keyboard goes to the fixture's widgets.
class LoopWidgets : public Lark::AppWidgetManager {
 public:
  LoopWidgets(Lark::WidgetManager& widgets, std::function<void()> on_update, std::function<void(wchar_t)> on_char)
      : widgets_(widgets), on_update_(std::move(on_update)), on_char_(std::move(on_char)) {}

  bool UpdateFrame() override {
    on_update_();
    return widgets_.UpdateFrame();
  }
  void KeyDown(int key) override {
    AppWidgetManager::KeyDown(key);
    widgets_.KeyDown(key);
  }
  void KeyUp(int key) override {
    AppWidgetManager::KeyUp(key);
    widgets_.KeyUp(key);
  }
  void KeyChar(wchar_t c) override {
    on_char_(c);
    widgets_.KeyChar(c);
  }

 private:
  Lark::WidgetManager& widgets_;
  std::function<void()> on_update_;
  std::function<void(wchar_t)> on_char_;
};

// A first start through the application's own loop on a test clock, with
// the real demo recorder: the loading screen opens at the third update, the
// name dialog follows it, and the name is typed as soon as it shows.
class LoadingScreenDemoTest : public LoadingScreenTest {
 protected:
  LoadingScreenDemoTest() {
    auto clock = std::make_unique<Lark::test::TestClock>();
    clock_ = clock.get();
    mApp.SetClock(std::move(clock));
    mApp.SetWidgetManager(std::make_unique<LoopWidgets>(
        widgets, [this] { OnUpdate(); }, [this](wchar_t c) { Seen("char " + std::string(1, static_cast<char>(c))); }));
    mApp.mDemoFileName = mDir / "start.dmo";
  }
  // The forwarding manager would outlive the fixture's widgets.
  ~LoadingScreenDemoTest() override {
    mApp.mRecording = false;
    mApp.mPlaying = false;
    mApp.SetWidgetManager(std::make_unique<Lark::AppWidgetManager>());
  }

  // What happened after the loading, which takes `loading_updates` here: the
  // recording when not `playing`, else the replay of the last one.
  std::vector<std::string> Run(bool playing, int loading_updates, bool variable_step) {
    system->reset();
    loading_manager_ = std::make_unique<lark::ResourceManager>(&mApp);
    WriteCommon(*loading_manager_, Images(loading_updates));
    name_screen_ = nullptr;
    seen_.clear();
    updates_ = 0;
    after_loading_ = -1;
    mApp.mUpdateCount = 0;
    mApp.mVariableStep = variable_step;
    auto demo = std::make_unique<Lark::DemoRecorder>(mApp);
    Lark::DemoRecorder& recorder = *demo;
    mApp.SetDemo(std::move(demo));
    mApp.mRecording = !playing;
    mApp.mPlaying = playing;
    if (playing) {
      std::string error;
      EXPECT_TRUE(recorder.ReadDemoFile(error)) << error;
      for (int i = 0; i < 100000 && mApp.mPlaying; ++i) LoopStep();
      EXPECT_FALSE(mApp.mPlaying);
    } else {
      for (int i = 0; i < 100000 && after_loading_ < 0; ++i) LoopStep();
      for (const char c : std::string("Eve")) Input(nurax::platform::WM_CHAR, static_cast<nurax::platform::WPARAM>(c));
      Input(nurax::platform::WM_KEYDOWN, nurax::platform::VK_RETURN);
      Input(nurax::platform::WM_KEYUP, nurax::platform::VK_RETURN);
      recorder.WriteOnRequest();
      mApp.mRecording = false;
    }
    // The loop's pass ends before the next run starts.
    for (int i = 0; i < 100 && mApp.mUpdateState != Lark::UPDATESTATE_DONE; ++i) LoopStep();
    // Without its update: a replay runs one more, the one that finds its end.
    seen_.push_back(name_screen_ ? "dialog shows '" + name_screen_->name() + "'" : "no dialog");
    return seen_;
  }

  void OnUpdate() {
    ++updates_;
    if (after_loading_ >= 0) ++after_loading_;
    if (updates_ == 3) {
      std::shared_ptr<LoadingScreen> loading = controller().loading_screen("menu/loading", 1);
      loading->set_resource_manager(loading_manager_.get());
      loading->set_callback([this] { ShowNameScreen(); });
      system->show(loading);
    }
    system->calculate();
  }
  void ShowNameScreen() {
    after_loading_ = 0;
    name_screen_ = controller().new_player_screen(false);
    name_screen_->set_callback([this](const std::string& name) { Seen("name " + name); });
    system->show_modal(name_screen_);
  }
  void Seen(const std::string& what) {
    seen_.push_back(what + " at update " + std::to_string(mApp.mUpdateCount) + ", " + std::to_string(after_loading_) +
                    " after the loading");
  }

  // One step of the loop, the clock 1 ms further.
  void LoopStep() {
    clock_->mNow += 1;
    bool updated = false;
    mApp.UpdateAppStep(updated);
  }
  // Input as the window passes it, then the loop until one more update.
  void Input(nurax::platform::UINT message, nurax::platform::WPARAM wparam) {
    mApp.WindowProc(nullptr, message, wparam, 0);
    const int target = updates_ + 1;
    for (int i = 0; i < 100000 && updates_ < target; ++i) LoopStep();
  }

  Lark::test::TestClock* clock_ = nullptr;
  std::unique_ptr<lark::ResourceManager> loading_manager_;
  std::shared_ptr<NewPlayerScreen> name_screen_;
  std::vector<std::string> seen_;
  int updates_ = 0;
  int after_loading_ = -1;  // updates since the loading ended; -1 before
};

// How many updates the start-up loading takes follows the machine: a replay
// loading slower or faster than its recording still hands the name to the
// dialog at the update it was typed at, counted from the loading's end.
TEST_F(LoadingScreenDemoTest, AReplayLoadingInMoreOrFewerUpdatesTypesTheNameWhereItWasTyped) {
  struct Case {
    const char* name;
    int recorded;
    int replayed;
    bool variable_step;
  };
  const Case cases[] = {
      {"slower", 4, 9, false},
      {"faster", 4, 1, false},
      {"slower, variable step", 4, 9, true},
      {"faster, variable step", 4, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> recorded = Run(false, c.recorded, c.variable_step);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.front().rfind("char E at update ", 0), 0U) << recorded.front();
    EXPECT_NE(recorded.front().find(", 0 after the loading"), std::string::npos) << recorded.front();
    EXPECT_EQ(recorded.back(), "dialog shows 'Eve'");
    EXPECT_EQ(Run(true, c.replayed, c.variable_step), recorded);
  }
}

}  // namespace
}  // namespace nurax::ob::gui
