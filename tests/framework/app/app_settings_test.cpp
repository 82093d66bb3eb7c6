#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "foundation/files/save_notice.h"
#include "framework/app/app_test_support.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_store.h"
#include "testkit/counting_file_steps.h"
#include "testkit/failing_file_steps.h"
#include "testkit/scoped_env.h"

namespace Lark {
namespace {

using namespace nurax::platform;
using test::AppTest;
using test::TestApp;

// A value as the registry holds it, under the test application's key.
std::optional<RegistryValue> Stored(const std::string& key, const std::string& name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::nullopt;
  RegistryValue value;
  std::uint32_t size = 0;
  std::optional<RegistryValue> out;
  if (RegQueryValueExA(handle, name.c_str(), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.data.resize(size);
    if (RegQueryValueExA(handle, name.c_str(), nullptr, &value.type, value.data.data(), &size) == ERROR_SUCCESS)
      out = value;
  }
  RegCloseKey(handle);
  return out;
}

std::optional<std::int32_t> StoredDword(const std::string& name) {
  const std::optional<RegistryValue> value = Stored("SOFTWARE\\Tavrisk\\LarkTest", name);
  if (!value || value->type != REG_DWORD || value->data.size() != 4) return std::nullopt;
  std::int32_t out = 0;
  std::memcpy(&out, value->data.data(), 4);
  return out;
}

TEST_F(AppTest, SettingsSurviveARun) {
  {
    TestApp app;
    app.mMusicVolume = 0.855;
    app.mSfxVolume = 0.3;
    app.mPreferredX = 120;
    app.mPreferredY = -1;
    app.mWaitForVSync = true;
    app.mCustomCursorsEnabled = true;
    app.WriteToRegistry();
  }
  EXPECT_EQ(StoredDword("MusicVolume"), 85);
  EXPECT_EQ(StoredDword("PreferredY"), -1);
  EXPECT_EQ(StoredDword("InProgress"), 0);

  TestApp app;
  app.ReadFromRegistry();
  EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
  EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.3);
  EXPECT_EQ(app.mPreferredX, 120);
  EXPECT_EQ(app.mPreferredY, -1);
  EXPECT_TRUE(app.mWaitForVSync);
  EXPECT_TRUE(app.mCustomCursorsEnabled);
  EXPECT_TRUE(app.mLastRunEndedCleanly);
  // Set until a clean exit clears it: the next start would find a crash.
  EXPECT_EQ(StoredDword("InProgress"), 1);
  TestApp next;
  next.ReadFromRegistry();
  EXPECT_FALSE(next.mLastRunEndedCleanly);
}

// The settings are written at the exit twice (at shutdown and after the main
// loop): the store's file is replaced once for a batch that changed
// something, and not at all for one that changed nothing.
TEST_F(AppTest, SettingsAreWrittenOncePerChangedBatch) {
  nurax::test::CountingFileSteps counted;
  set_registry_file(mTemp / "registry.dat", &counted);
  {
    TestApp app;
    app.WriteToRegistry();  // a new store: the key and every value
    EXPECT_EQ(counted.flushes, 1);
    app.ReadFromRegistry();  // marks the run as in progress
    EXPECT_EQ(counted.flushes, 2);
    app.mMusicVolume = 0.5;
    app.mPreferredX = 40;
    app.WriteToRegistry();
    EXPECT_EQ(counted.flushes, 3);
    app.WriteToRegistry();
    EXPECT_EQ(counted.flushes, 3);
  }
  // What the batch wrote is in the file as soon as it ends.
  set_registry_file(mTemp / "registry.dat");
  TestApp next;
  next.ReadFromRegistry();
  EXPECT_DOUBLE_EQ(next.mMusicVolume, 0.5);
  EXPECT_EQ(next.mPreferredX, 40);
  EXPECT_TRUE(next.mLastRunEndedCleanly);
}

TEST_F(AppTest, OnlyAutomaticMutesAreNotStored) {
  TestApp app;
  app.Mute(true);
  app.Mute(true);
  app.Unmute(true);
  EXPECT_TRUE(app.IsMuted());
  app.WriteToRegistry();
  EXPECT_EQ(StoredDword("Muted"), 0);
  app.Mute(false);
  app.WriteToRegistry();
  EXPECT_EQ(StoredDword("Muted"), 1);
}

TEST_F(AppTest, ValuesOfAnotherTypeAreIgnored) {
  TestApp app;
  EXPECT_TRUE(app.WriteRegistryString("MusicVolume", "50"));
  app.ReadFromRegistry();
  EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
}

TEST_F(AppTest, WithoutARegistryKeyNothingIsReadOrWritten) {
  TestApp app;
  app.mRegKey.clear();
  app.ReadFromRegistry();
  EXPECT_TRUE(app.mRegistryRead);
  app.WriteToRegistry();
  EXPECT_FALSE(app.WriteRegistryString("Name", "text"));
  EXPECT_FALSE(std::filesystem::exists(mTemp / "registry.dat"));
}

TEST_F(AppTest, ABackslashInTheNameNamesASubKey) {
  TestApp app;
  app.mRegKey = "Tavrisk\\LarkTest\\";  // one trailing separator is dropped
  ASSERT_TRUE(app.WriteRegistryString("Test3D\\RuntimeError", "Lock Texture: D3DERR_INVALIDCALL"));
  const std::optional<RegistryValue> value = Stored("SOFTWARE\\Tavrisk\\LarkTest\\Test3D", "RuntimeError");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, REG_SZ);
  EXPECT_EQ(std::string(value->data.begin(), value->data.end()), "Lock Texture: D3DERR_INVALIDCALL");
}

TEST_F(AppTest, AWriteTheStoreCannotKeepFails) {
  TestApp app;
  ASSERT_TRUE(app.WriteRegistryString("Name", "kept"));
  // The store's file can no longer be replaced.
  std::filesystem::remove(mTemp / "registry.dat");
  std::filesystem::create_directory(mTemp / "registry.dat");
  app.mRecording = true;
  EXPECT_FALSE(app.WriteRegistryString("Name", "lost"));
  EXPECT_EQ(app.mFakeDemo.mRegistryWrites, std::deque<bool>{false});
}

// The settings written at exit are kept in memory until their batch ends:
// a write of the file that fails there joins the saves the player is told
// of, naming the settings folder.
TEST_F(AppTest, ASettingsFileThatCannotBeWrittenIsToldWithTheSaves) {
  // Told once a process: as at its start, whatever ran before.
  nurax::save_notice().reset_for_test();
  const nurax::test::ScopedEnv config_home("XDG_CONFIG_HOME", mTemp / "config");
  std::filesystem::create_directories(registry_folder());
  nurax::test::FullDisk full;
  set_registry_file(registry_folder() + "/registry.dat", &full);
  TestApp app;
  app.WriteToRegistry();
  EXPECT_FALSE(std::filesystem::exists(registry_folder() + "/registry.dat"));
  nurax::save_notice().show_pending();
  ASSERT_EQ(mBoxes.size(), 1u);
  EXPECT_EQ(mBoxes[0].title, "Progress not saved");
  EXPECT_NE(mBoxes[0].text.find("the disk that holds the folder '" + registry_folder() + "/' is full"),
            std::string::npos)
      << mBoxes[0].text;
}

TEST_F(AppTest, RegistryAccessIsRecordedAndReplayed) {
  TestApp app;
  app.mRecording = true;
  ASSERT_TRUE(app.WriteRegistryString("Name", "recorded"));
  std::uint32_t type = 0;
  std::uint8_t buffer[16] = {};
  std::uint32_t length = sizeof buffer;
  ASSERT_TRUE(app.ReadRegistryValue("Name", &type, buffer, &length));
  length = sizeof buffer;
  EXPECT_FALSE(app.ReadRegistryValue("Missing", &type, buffer, &length));
  ASSERT_EQ(app.mFakeDemo.mRegistryReads.size(), 2u);
  EXPECT_EQ(app.mFakeDemo.mRegistryReads[0].mData, std::vector<std::uint8_t>(buffer, buffer + 8));
  EXPECT_FALSE(app.mFakeDemo.mRegistryReads[1].mSuccess);
  EXPECT_EQ(app.mFakeDemo.mRegistryWrites, std::deque<bool>{true});

  // Played back: the recorded answers, whatever the registry holds now.
  app.mRecording = false;
  app.mPlaying = true;
  ASSERT_TRUE(app.WriteRegistryString("Name", "changed"));
  std::memset(buffer, 0, sizeof buffer);
  length = sizeof buffer;
  ASSERT_TRUE(app.ReadRegistryValue("Name", &type, buffer, &length));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), "recorded");
  EXPECT_FALSE(app.ReadRegistryValue("Missing", &type, buffer, &length));
  app.mPlaying = false;
  length = sizeof buffer;
  ASSERT_TRUE(app.ReadRegistryValue("Name", &type, buffer, &length));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), "recorded");
}

TEST_F(AppTest, TheJumpTimeTextIsKeptOutsideDemos) {
  TestApp app;
  app.mRecording = true;
  EXPECT_EQ(app.ReadDemoJumpTime(), "");
  app.WriteDemoJumpTime("1:30");
  EXPECT_EQ(app.ReadDemoJumpTime(), "1:30");
  app.WriteDemoJumpTime(std::string(600, '9'));
  EXPECT_EQ(app.ReadDemoJumpTime(), std::string(500, '9'));
  EXPECT_TRUE(app.mFakeDemo.mRegistryReads.empty());
  EXPECT_TRUE(app.mFakeDemo.mRegistryWrites.empty());
  // A text longer than the reader's buffer (not written by this program) reads as none.
  ASSERT_TRUE(app.WriteRegistryString("DemoJumpTime", std::string(1200, '1')));
  EXPECT_EQ(app.ReadDemoJumpTime(), "");
}

TEST_F(AppTest, AReplayedReadNeverOverrunsTheBuffer) {
  TestApp app;
  app.mPlaying = true;
  app.mFakeDemo.mRegistryReads.push_back({true, REG_DWORD, std::vector<std::uint8_t>(8, 0xAB)});
  std::uint32_t type = 0;
  std::uint8_t buffer[8] = {};
  std::uint32_t length = 4;
  EXPECT_FALSE(app.ReadRegistryValue("MusicVolume", &type, buffer, &length));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[4], 0);
  // After the demo was closed nothing more is read, and writes pass.
  app.mDemoEndedByClose = true;
  app.mFakeDemo.mRegistryReads.push_back({true, REG_DWORD, std::vector<std::uint8_t>(4, 1)});
  EXPECT_FALSE(app.ReadRegistryValue("MusicVolume", &type, buffer, &length));
  EXPECT_TRUE(app.WriteRegistryString("Name", "any"));
  EXPECT_EQ(app.mFakeDemo.mRegistryReads.size(), 1u);
}

}  // namespace
}  // namespace Lark
