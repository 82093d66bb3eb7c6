/*
 * Checks the registry calls over a store kept in one file: keys and values are written through
 * handles, then read back once set_registry_file has started a new store over the same path. The
 * store works on its file through file steps that a test can replace, to count flushes or to make
 * reading fail. Two kinds of bad file are kept apart throughout: damaged or oversized content is
 * set aside and replaced at the first write, while a file that cannot be read stays as it is and
 * makes writes fail.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/registry/registry_store.h"
#include "platform/whole_file.h"
#include "testkit/counting_file_steps.h"
#include "testkit/failing_file_steps.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

// Gives each test a temp folder of its own. The store subfolder is not made here: the first write
// has to create it.
class RegistryTest : public ::testing::Test {
 protected:
  // The store in use is shared by the whole program, so each test first points it at its own file
  // and leaves behind the one the test before used.
  void SetUp() override { set_registry_file(file()); }
  std::string file() const { return dir_ / "store/registry.dat"; }
  // A new store over the same file, as a later run of the program sees it.
  void restart() { set_registry_file(file()); }

  // Creates the key where it is missing and opens it otherwise, so it serves both before and after
  // a restart. Creating it is a change that is written at once. The caller closes the handle.
  HKEY open_app_key() {
    HKEY key = nullptr;
    std::uint32_t disposition = 0;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tavrisk\\Ostrel", 0, "Key", REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    return key;
  }

  // A DWORD value of the key; nullopt when it cannot be read.
  static std::optional<std::uint32_t> read_dword(HKEY key, const char* name) {
    std::uint32_t value = 0;
    std::uint32_t size = sizeof value;
    // size goes in as the room in bytes and comes out as the value's length. A value longer than 4
    // bytes gives ERROR_MORE_DATA, and so nullopt.
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<std::uint8_t*>(&value), &size) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    return value;
  }

  test::TempDir dir_;
};

TEST_F(RegistryTest, EveryValueTypeSurvivesARestart) {
  HKEY key = open_app_key();
  const std::uint32_t volume = 85;
  const char text[] = "12:30";
  // The blob starts and ends with a zero byte, which handling it as text would lose.
  const std::uint8_t blob[] = {0, 1, 0xFF, 0};
  ASSERT_EQ(RegSetValueExA(key, "MusicVolume", 0, REG_DWORD, reinterpret_cast<const std::uint8_t*>(&volume), 4),
            ERROR_SUCCESS);
  // strlen leaves out the closing zero, so 5 bytes are stored for "12:30".
  ASSERT_EQ(RegSetValueExA(key, "DemoJumpTime", 0, REG_SZ, reinterpret_cast<const std::uint8_t*>(text),
                           static_cast<std::uint32_t>(std::strlen(text))),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  RegCloseKey(key);

  restart();
  // Key and value names compare without case, as the registry's do.
  HKEY again = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\TAVRISK\\ostrel", 0, KEY_READ, &again), ERROR_SUCCESS);
  std::uint32_t type = 0;
  std::uint32_t dword = 0;
  std::uint32_t size = 4;
  ASSERT_EQ(RegQueryValueExA(again, "musicvolume", nullptr, &type, reinterpret_cast<std::uint8_t*>(&dword), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(dword, 85u);
  EXPECT_EQ(size, 4u);

  // The x bytes reach past the text's five characters: without a zero written by the read at index
  // 5, the string would come out as "12:30xx".
  char read_text[16] = {'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  size = sizeof read_text;
  ASSERT_EQ(RegQueryValueExA(again, "DemoJumpTime", nullptr, &type, reinterpret_cast<std::uint8_t*>(read_text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 5u);
  EXPECT_STREQ(read_text, "12:30");  // terminated although stored without its zero

  std::uint8_t read_blob[4] = {};
  size = sizeof read_blob;
  ASSERT_EQ(RegQueryValueExA(again, "Blob", nullptr, &type, read_blob, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(std::memcmp(read_blob, blob, sizeof blob), 0);
  RegCloseKey(again);
}

TEST_F(RegistryTest, ReadsCheckSizesAndReportMissingValues) {
  HKEY key = open_app_key();
  const std::uint32_t value = 7;
  RegSetValueExA(key, "InProgress", 0, REG_DWORD, reinterpret_cast<const std::uint8_t*>(&value), 4);

  std::uint16_t small = 0;
  std::uint32_t size = sizeof small;
  // There is room for 2 bytes and the value has 4, so the call fails but sets size to the 4 bytes
  // a second try would need.
  EXPECT_EQ(RegQueryValueExA(key, "InProgress", nullptr, nullptr, reinterpret_cast<std::uint8_t*>(&small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(small, 0u);  // nothing written past a short buffer

  size = 0;
  // A null buffer asks for the length alone, which succeeds even with a size of 0.
  EXPECT_EQ(RegQueryValueExA(key, "InProgress", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Nobody", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(none, nullptr);
  RegCloseKey(key);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);  // a closed handle is refused
}

TEST_F(RegistryTest, DefaultValueOfASubKeyHoldsText) {
  // Sets the unnamed value of the sub key and creates the missing keys on the path. The length 7
  // leaves out the closing zero.
  ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Tavrisk\\CommonParam\\AppPos\\3x4", REG_SZ, "120; 64", 7),
            ERROR_SUCCESS);
  restart();
  char text[255];
  std::int32_t size = sizeof text;
  ASSERT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\Tavrisk\\CommonParam\\AppPos\\3x4", text, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, "120; 64");
  // This call counts the closing zero, 7 + 1 = 8, unlike RegQueryValueExA, which gave the stored 5
  // for "12:30".
  EXPECT_EQ(size, 8);
  // The call before left the text's length in size, so the room has to be set again.
  size = sizeof text;
  EXPECT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\Tavrisk\\CommonParam\\AppPos\\widescreen", text, &size),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, WritesLeaveOnlyTheStoreFile) {
  HKEY key = open_app_key();
  // i differs in each round, so no write is skipped as unchanged, and a helper file left behind by
  // one of them would show in the listing.
  for (std::uint32_t i = 0; i < 5; ++i) {
    RegSetValueExA(key, "PreferredX", 0, REG_DWORD, reinterpret_cast<const std::uint8_t*>(&i), 4);
  }
  RegCloseKey(key);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "store")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"registry.dat"});
}

TEST_F(RegistryTest, OnlyChangesAreWrittenAndABatchWritesOnceAtItsEnd) {
  test::CountingFileSteps counted;
  // The store goes on using counted through this pointer, so it must be given another file before
  // counted goes away; restart does that below.
  set_registry_file(file(), &counted);
  HKEY key = open_app_key();
  const std::uint32_t one = 1;
  const std::uint32_t two = 2;
  const auto set = [&](const char* name, const std::uint32_t& value) {
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const std::uint8_t*>(&value), 4), ERROR_SUCCESS);
  };
  set("Muted", one);
  EXPECT_EQ(counted.flushes, 2);  // the key, then the value
  set("muted", one);
  // Setting "muted" to the same number changed nothing, as names compare without case. Of these
  // two equal calls only the first writes, which brings the count from 2 to 3.
  EXPECT_EQ(RegSetValueA(key, "Sub", REG_SZ, "text", 4), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueA(key, "Sub", REG_SZ, "text", 4), ERROR_SUCCESS);
  EXPECT_EQ(counted.flushes, 3);
  {
    // Batches nest: the end of the inner one writes nothing, so the count is still 3 after it. The
    // end of the outer one writes all three changes with a single flush, which makes 4.
    RegistryBatch outer;
    {
      RegistryBatch inner;
      set("Muted", two);
      set("PreferredX", two);
    }
    set("PreferredY", two);
    EXPECT_EQ(counted.flushes, 3);
  }
  EXPECT_EQ(counted.flushes, 4);
  {
    RegistryBatch unchanged;
    set("Muted", two);
  }
  EXPECT_EQ(counted.flushes, 4);
  RegCloseKey(key);

  restart();
  key = open_app_key();
  // PreferredY was set after the inner batch had ended, so finding it in the file shows that the
  // outer batch's write took it along.
  EXPECT_EQ(read_dword(key, "PreferredY"), 2u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, AnUnwritableStoreKeepsNothingAndSaysSo) {
  dir_.write("blocked", "a file where the store's folder should be");
  set_registry_file(dir_ / "blocked/registry.dat");
  testing::internal::CaptureStderr();
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\X", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_WRITE_FAULT);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
  // The key whose write failed is not kept in memory either, so a program cannot go on with a key
  // that would be gone at the next run.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\X", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

// Damaged stores: each is reported, kept aside by the first write and
// replaced by an empty one.
TEST_F(RegistryTest, ADamagedStoreIsReportedAndReplaced) {
  RegistryStore::Keys keys;
  // The outer map goes from key path to values, the inner one from value name to type and bytes.
  // The number 1 is stored with its lowest byte first.
  keys["0\\SOFTWARE\\Tavrisk\\Ostrel"]["Muted"] = RegistryValue{REG_DWORD, {1, 0, 0, 0}};
  const std::string good = RegistryStore::encode(keys);
  std::string flipped = good;
  // Turns over a single bit in the middle and leaves the check value as it was, so the two no
  // longer agree.
  flipped[good.size() / 2] ^= 0x40;
  // Intact check values over counts and lengths that overrun the bytes.
  std::string huge_count = good.substr(0, good.size() - 4);
  huge_count[15] = '\x7F';  // the key count
  // The old check value, the last four bytes, was cut off above. With a new one from seal, decode
  // gets past that check and has to refuse the count itself.
  huge_count = RegistryStore::seal(huge_count);
  std::string huge_length = good.substr(0, good.size() - 4);
  huge_length[19] = '\x7F';  // the first key path's length
  huge_length = RegistryStore::seal(huge_length);
  const std::pair<const char*, std::string> cases[] = {
      {"garbage", "not a store at all"}, {"truncated", good.substr(0, good.size() - 7)},
      {"flipped byte", flipped},         {"huge count", huge_count},
      {"huge length", huge_length},      {"empty", ""},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    // Also removes the file the case before set aside, so each case starts without one.
    std::filesystem::remove_all(dir_.path() / "store");
    dir_.write("store/registry.dat", bytes);
    restart();
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tavrisk\\Ostrel", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("damaged"), std::string::npos);
    // Opening a key reads the store and reports the damage but leaves the file alone; only a write
    // may move it.
    EXPECT_EQ(dir_.read("store/registry.dat"), bytes);

    // The store works again: a write keeps the old file aside, once, and
    // makes a sound file.
    key = open_app_key();
    RegCloseKey(key);
    EXPECT_EQ(dir_.read("store/registry.dat.damaged"), bytes);
    EXPECT_TRUE(RegistryStore::decode(dir_.read("store/registry.dat")).has_value());
    // With the kept file gone, the next write would make a new one only if the store still took
    // itself for damaged.
    std::filesystem::remove(dir_.path() / "store/registry.dat.damaged");
    key = open_app_key();
    std::uint32_t value = 1;
    RegSetValueExA(key, "Muted", 0, REG_DWORD, reinterpret_cast<const std::uint8_t*>(&value), 4);
    RegCloseKey(key);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "store/registry.dat.damaged"));
  }
  // The untouched bytes decode, so the refusals above come from the damage done to them and not
  // from the way they were built.
  EXPECT_TRUE(RegistryStore::decode(good).has_value());
}

TEST_F(RegistryTest, AStoredFileReadsBack) {
  std::filesystem::create_directories(dir_.path() / "store");
  // The other tests read what the same code has just written, so a change of the format could pass
  // them. This stored file would then no longer read.
  std::filesystem::copy_file(test::source_dir() / "tests/platform/registry/fixtures/registry.dat", file());
  restart();
  std::uint32_t volume = 0;
  std::uint32_t size = sizeof volume;
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tavrisk\\Ostrel", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key, "MusicVolume", nullptr, nullptr, reinterpret_cast<std::uint8_t*>(&volume), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(volume, 85u);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tavrisk\\CommonParam\\AppPos\\widescreen", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, AStoreThatCannotBeReadIsNeverReplaced) {
  RegistryStore::Keys keys;
  keys["0\\SOFTWARE\\Tavrisk\\Ostrel"]["Muted"] = RegistryValue{REG_DWORD, {1, 0, 0, 0}};
  const std::string good = RegistryStore::encode(keys);
  // Reading can fail at the open or after it, and both must end the same way. The content is
  // sound, so the failure to read is the only thing wrong.
  for (const auto at : {test::UnreadableFiles::At::open, test::UnreadableFiles::At::read}) {
    dir_.write("store/registry.dat", good);
    test::UnreadableFiles unreadable("registry.dat", at);
    set_registry_file(file(), &unreadable);
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    // Even a new key is refused: writing it would replace a file whose other keys are not known.
    // Two messages are expected, one for the failed read and one for the refused write.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\X", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_WRITE_FAULT);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
    EXPECT_NE(said.find("cannot write"), std::string::npos) << said;
    EXPECT_EQ(dir_.read("store/registry.dat"), good);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "store/registry.dat.damaged"));
    // unreadable ends with this round of the loop, so the store must let go of it first.
    set_registry_file(file());
  }
}

TEST_F(RegistryTest, AStoreOverTheSizeCapIsNeverReadWhole) {
  dir_.write("store/registry.dat", "");
  // Grows the file to one byte over the cap, the smallest size that must be refused, without
  // building that much content in memory.
  std::filesystem::resize_file(dir_.path() / "store/registry.dat", max_stored_file_size + 1);
  restart();
  testing::internal::CaptureStderr();
  HKEY key = open_app_key();
  RegCloseKey(key);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("larger than"), std::string::npos);
  // The oversized file is set aside at its full length, not cut to the cap.
  EXPECT_EQ(std::filesystem::file_size(dir_.path() / "store/registry.dat.damaged"), max_stored_file_size + 1);
  EXPECT_TRUE(RegistryStore::decode(dir_.read("store/registry.dat")).has_value());
}

TEST_F(RegistryTest, TheFolderFollowsTheConfigRoot) {
  {
    test::ScopedEnv config("XDG_CONFIG_HOME", dir_.path().string() + "/cfg");
    EXPECT_EQ(registry_folder(), dir_.path().string() + "/cfg/Tavrisk/Ostrel");
  }
  // A relative path in XDG_CONFIG_HOME is ignored, and the folder falls back to .config under
  // HOME.
  test::ScopedEnv relative("XDG_CONFIG_HOME", "cfg");
  test::ScopedEnv home("HOME", dir_.path().string());
  EXPECT_EQ(registry_folder(), dir_.path().string() + "/.config/Tavrisk/Ostrel");
}

TEST_F(RegistryTest, AStoreWithoutAFileLastsForTheRunOnly) {
  set_registry_file("");
  HKEY key = open_app_key();
  const std::uint32_t volume = 7;
  EXPECT_EQ(RegSetValueExA(key, "MusicVolume", 0, REG_DWORD, reinterpret_cast<const std::uint8_t*>(&volume), 4),
            ERROR_SUCCESS);
  EXPECT_EQ(read_dword(key, "MusicVolume"), 7u);
  RegCloseKey(key);
  // SetUp had already named a file in this folder, so this also shows that choosing a file creates
  // nothing until a write.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
  set_registry_file(file());
}

}  // namespace
}  // namespace nurax::platform
