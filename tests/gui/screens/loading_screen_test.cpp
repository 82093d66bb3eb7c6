#include "gui/screens/loading_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "config/config.h"
#include "gui/screens/screens_fixture.h"
#include "lark/gui/image_push_button.h"
#include "lark/gui/static_image.h"
#include "lark/resource/resource_manager.h"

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
  void WriteCommon(const std::string& records) {
    std::string text = "<?xml version='1.0'?>\n<ResourceManifest><Resources id='Common'>" + records +
                       "</Resources></ResourceManifest>\n";
    std::replace(text.begin(), text.end(), '\'', '"');
    mDir.write("data/common.xml", text);
    ASSERT_TRUE(manager.ParseResourcesFile("data/common.xml")) << manager.GetErrorText();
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

}  // namespace
}  // namespace nurax::ob::gui
