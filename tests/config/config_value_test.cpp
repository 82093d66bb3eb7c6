/*
 * Tests values that are bound to a key of a store and register with it when constructed. Loading
 * the store's values adds the defaults of missing keys, hands each registered value its text
 * converted to its type, and tells whether the file needs saving. The demo variants add a step at
 * the first read after a load: the value is written to the demo being recorded or taken from the
 * one being played. That demo state is global, so the fixture clears it after each test.
 */
#include "config/config_value.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

// Registered with the process's application store before main runs.
ConfigValueReadOnly<int> static_value("test_static/@value", 42);

TEST(ConfigValue, StaticValuesRegisterWithTheApplicationStore) {
  EXPECT_EQ(static_value.value(), 0);  // until loaded
  Config::application().load_values();
  EXPECT_EQ(static_value.value(), 42);
  EXPECT_EQ(Config::application().get<int>("test_static/@value", 0), 42);
}

TEST(ConfigValue, TheFirstRegisteredDefaultWinsAndMissingKeysAreReported) {
  Config store;
  ConfigValueReadOnly<float> first(store, "app/@dt", 0.02f);
  ConfigValueReadOnly<float> second(store, "app/@dt", 0.5f);
  ConfigValueReadOnly<std::string> dir(store, "levels/@dir", "data/levels");
  ConfigValueReadOnly<bool> flag(store, "debug/@auto_testing", true);
  ConfigValueReadOnly<unsigned int> count(store, "app/@count", 7u);
  // True because keys were missing. The default of first goes into the store, so second finds 0.02
  // there and its own 0.5 is not used; app ends with two attributes, dt and count.
  EXPECT_TRUE(store.load_values());
  EXPECT_EQ(first.value(), 0.02f);
  EXPECT_EQ(second.value(), 0.02f);
  EXPECT_EQ(dir.value(), "data/levels");
  EXPECT_TRUE(flag.value());
  EXPECT_EQ(count.value(), 7u);
  EXPECT_EQ(store.elements().at("app").size(), 2u);

  // The calling order of the application: save only when a key was added.
  test::TempDir folder;
  const std::string path = folder / "app.cfg.xml";
  ASSERT_TRUE(store.save(path));
  Config reloaded;
  // These defaults differ from the saved values on purpose, so the values checked below can only
  // come from the file.
  ConfigValueReadOnly<float> dt(reloaded, "app/@dt", 1.0f);
  ConfigValueReadOnly<std::string> levels(reloaded, "levels/@dir", "");
  ASSERT_TRUE(reloaded.load(path));
  EXPECT_FALSE(reloaded.load_values());
  EXPECT_EQ(dt.value(), 0.02f);
  EXPECT_EQ(levels.value(), "data/levels");
}

TEST(ConfigValue, UserValuesAlwaysReportAChangeAndReadTheStoreEachTime) {
  Config store;
  UserConfigValue<int> volume(store, "music/@volume", 80);
  UserConfigValue<bool> full_screen(store, "screen/@full_screen", false);
  EXPECT_TRUE(store.load_values());
  // Nothing is missing by now, yet the answer is still true, unlike for the read-only values
  // above.
  EXPECT_TRUE(store.load_values());
  EXPECT_EQ(volume.value(), 80);
  store.set<int>("music/@volume", 30);
  // No load_values after the set: the value is fetched from the store at the read.
  EXPECT_EQ(volume.value(), 30);
  EXPECT_FALSE(full_screen.value());
}

TEST(ConfigValue, ATextThatDoesNotConvertStopsTheLoad) {
  Config store;
  store.add("app/@dt", "fast");
  ConfigValueReadOnly<float> dt(store, "app/@dt", 0.02f);
  try {
    store.load_values();
    ADD_FAILURE() << "loaded";
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), "Cannot convert value to float");
  }
  // The conversion raised before anything was assigned, so the value keeps its initial zero.
  EXPECT_EQ(dt.value(), 0.0f);
}

TEST(ConfigValue, ADestroyedValueLeavesItsStore) {
  Config store;
  { ConfigValueReadOnly<int> gone(store, "a/@b", 1); }
  // Were the value still registered, its missing key would be added here and the result would be
  // true.
  EXPECT_FALSE(store.load_values());
  EXPECT_FALSE(store.has("a/@b"));
}

class DemoValue : public ::testing::Test {
 protected:
  // The global state points at a demo that dies with the test, so it must not outlive it.
  void TearDown() override { Lark::SetDemoState(nullptr); }
  Config mStore;
  Lark::DemoState mDemo;
};

TEST_F(DemoValue, WithoutADemoTheLoadedValueStays) {
  DemoConfigValueReadOnly<float> dt(mStore, "app/@dt", 0.032f);
  mStore.load_values();
  EXPECT_EQ(dt.value(), 0.032f);
  mDemo.mPlaying = true;
  mDemo.mDemoValues["app/@dt"] = "0.5";
  Lark::SetDemoState(&mDemo);
  EXPECT_EQ(dt.value(), 0.032f);  // resolved on the first read
}

TEST_F(DemoValue, ARecordingCarriesTheExactValueIntoThePlayback) {
  DemoConfigValueReadOnly<float> dt(mStore, "app/@dt", 0.032f);
  DemoConfigValueReadOnly<int> lives(mStore, "game/@lives", 3);
  DemoConfigValueReadOnly<bool> help(mStore, "game/@help", true);
  mStore.load_values();
  mDemo.mRecording = true;
  Lark::SetDemoState(&mDemo);
  EXPECT_EQ(dt.value(), 0.032f);
  // Read for the effect: a value enters the recording when it is first read, not when it is
  // loaded.
  lives.value();
  help.value();
  EXPECT_EQ(mDemo.mDemoValues, (std::map<std::string, std::string>{
                                   {"app/@dt", "0.0320000015"}, {"game/@help", "true"}, {"game/@lives", "3"}}));

  Config replay_store;
  DemoConfigValueReadOnly<float> replayed_dt(replay_store, "app/@dt", 0.02f);
  DemoConfigValueReadOnly<int> replayed_lives(replay_store, "game/@lives", 5);
  DemoConfigValueReadOnly<bool> replayed_help(replay_store, "game/@help", false);
  // The defaults here differ from the recorded values, so a match below can only come from the
  // demo. Nine digits in the recording make the float exact.
  replay_store.load_values();
  mDemo.mRecording = false;
  mDemo.mPlaying = true;
  EXPECT_EQ(replayed_dt.value(), 0.032f);
  EXPECT_EQ(replayed_lives.value(), 3);
  EXPECT_TRUE(replayed_help.value());
}

// A second application of the process loads the store again and plays its
// own demo: the value is resolved again, against that demo.
TEST_F(DemoValue, AValueLoadedAgainIsResolvedAgainAtItsNextRead) {
  DemoConfigValueReadOnly<int> hover(mStore, "app/@mouse_hover_time", -1);
  mStore.load_values();
  mDemo.mRecording = true;
  Lark::SetDemoState(&mDemo);
  EXPECT_EQ(hover.value(), -1);
  Lark::DemoState playing;
  playing.mPlaying = true;
  playing.mDemoValues["app/@mouse_hover_time"] = "250";
  Lark::SetDemoState(&playing);
  // Already resolved against the first demo, so the new one changes nothing until the store loads
  // its values again.
  EXPECT_EQ(hover.value(), -1);
  mStore.load_values();
  EXPECT_EQ(hover.value(), 250);
}

TEST_F(DemoValue, PlaybackReadsOldTwoDecimalRecordingsAndKeepsUnreadableOnes) {
  DemoConfigValueReadOnly<float> dt(mStore, "app/@dt", 0.032f);
  DemoConfigValueReadOnly<int> lives(mStore, "game/@lives", 3);
  DemoConfigValueReadOnly<bool> help(mStore, "game/@help", true);
  DemoConfigValueReadOnly<int> missing(mStore, "game/@missing", 9);
  mStore.load_values();
  mDemo.mPlaying = true;
  // "0.03" is used as it stands, although 0.032 was loaded. "many" does not convert and the loaded
  // 3 stays, without the exception load_values would raise; a key the demo lacks keeps its loaded
  // value too.
  mDemo.mDemoValues = {{"app/@dt", "0.03"}, {"game/@lives", "many"}, {"game/@help", "1"}};
  Lark::SetDemoState(&mDemo);
  EXPECT_EQ(dt.value(), 0.03f);
  EXPECT_EQ(lives.value(), 3);
  EXPECT_TRUE(help.value());
  EXPECT_EQ(missing.value(), 9);
}

}  // namespace
}  // namespace nurax::lark
