/*
 * Checks how application settings travel from a Config store to typed values. Building AppSettings
 * on a store registers the defaults as text, load_values then brings that text into the settings,
 * and value() reads them. An installed demo state joins in at that point: a recording collects
 * some of the settings, and a playback overrides them.
 */
#include "lark/app_options.h"

#include <gtest/gtest.h>

#include "config/demo_state.h"

namespace nurax::lark {
namespace {

TEST(AppOptions, TheSettingsAreAddedWithTheirDefaults) {
  Config store;
  AppSettings settings(store);
  EXPECT_TRUE(store.load_values());
  EXPECT_EQ(store.get_string("app/@grm_create"), "false");
  // The text has nine significant digits, enough to give back exactly the same float, which is why
  // the tests can compare dt with 0.032f for plain equality.
  EXPECT_EQ(store.get_string("app/@dt"), "0.0320000015");
  EXPECT_EQ(store.get_string("app/@dt_fixed"), "false");
  EXPECT_EQ(store.get_string("app/@allow_sleep"), "true");
  EXPECT_EQ(store.get_string("app/@use_visual_property_holders"), "false");
  EXPECT_EQ(store.get_string("app/@mouse_hover_time"), "-1");
  EXPECT_EQ(store.get_string("app/@save_window_pos"), "false");
  EXPECT_TRUE(store.has("app/@report_server"));
  EXPECT_FALSE(settings.grm_create.value());
  EXPECT_EQ(settings.dt.value(), 0.032f);
  EXPECT_FALSE(settings.dt_fixed.value());
  EXPECT_TRUE(settings.allow_sleep.value());
  EXPECT_FALSE(settings.use_visual_property_holders.value());
  EXPECT_EQ(settings.mouse_hover_time.value(), -1);
  EXPECT_FALSE(settings.save_window_pos.value());
  EXPECT_EQ(settings.report_server.value(), "");
  // The first load_values reported true; with nothing added since, the second reports false.
  EXPECT_FALSE(store.load_values());
}

TEST(AppOptions, TheProcessSettingsLiveInTheApplicationStore) {
  // The app_options functions take no store, so the values have to go into this shared one; a
  // local Config would not reach them.
  Config& store = Config::application();
  store.add("app/@allow_sleep", "false");
  store.add("app/@mouse_hover_time", "400");
  store.load_values();
  EXPECT_TRUE(store.has("app/@save_window_pos"));
  EXPECT_FALSE(app_options::allow_sleep());
  EXPECT_EQ(app_options::mouse_hover_time(), 400);
  EXPECT_EQ(app_options::dt(), 0.032f);
  EXPECT_FALSE(app_options::grm_create());
}

class AppOptionsDemo : public ::testing::Test {
 protected:
  // The installed pointer refers to the demo member. A destructor body runs before members are
  // destroyed, so the pointer is withdrawn while demo still exists.
  ~AppOptionsDemo() override { Lark::SetDemoState(nullptr); }

  Lark::DemoState demo;
};

TEST_F(AppOptionsDemo, ARecordingCarriesTheThreeDemoSettings) {
  Config store;
  // Added before the settings are built, so these values must survive the registration of the
  // defaults.
  store.add("app/@dt_fixed", "true");
  store.add("app/@mouse_hover_time", "400");
  AppSettings settings(store);
  store.load_values();
  demo.mRecording = true;
  Lark::SetDemoState(&demo);
  EXPECT_EQ(settings.dt.value(), 0.032f);
  EXPECT_TRUE(settings.dt_fixed.value());
  EXPECT_EQ(settings.mouse_hover_time.value(), 400);
  // Read like the other three but absent from the map below, whose exact comparison would fail on
  // a fourth key.
  EXPECT_TRUE(settings.allow_sleep.value());
  EXPECT_EQ(demo.mDemoValues,
            (std::map<std::string, std::string>{
                {"app/@dt", "0.0320000015"}, {"app/@dt_fixed", "true"}, {"app/@mouse_hover_time", "400"}}));
}

TEST_F(AppOptionsDemo, APlaybackImposesTheRecordedValues) {
  Config store;
  store.add("app/@dt", "0.02");
  store.add("app/@mouse_hover_time", "250");
  AppSettings settings(store);
  store.load_values();
  demo.mPlaying = true;
  // An older recording: two decimals, and no hover time.
  demo.mDemoValues = {{"app/@dt", "0.03"}, {"app/@dt_fixed", "true"}};
  Lark::SetDemoState(&demo);
  // The recorded 0.03 wins over the store's 0.02, and the recorded true over the default false.
  // The hover time has no recorded entry, so the store's 250 stands.
  EXPECT_EQ(settings.dt.value(), 0.03f);
  EXPECT_TRUE(settings.dt_fixed.value());
  EXPECT_EQ(settings.mouse_hover_time.value(), 250);
}

}  // namespace
}  // namespace nurax::lark
