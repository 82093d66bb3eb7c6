/*
 * Exercises a store of player profiles, first as an in-memory list and then against a real file in
 * a temporary folder. The file tests write a store, often alter its bytes or pass open() a set of
 * failing file steps, then compare the names read, the campaign states and the bytes left on disk.
 * A store saves on request and again on destruction, so inner blocks fix the moment of the last
 * save. A damaged file is copied aside; where that is impossible, saving is refused. Notices and
 * the message box handler outlive a single test, so tests that watch them reset them.
 */
#include "core/profiles.h"

#include <boost/make_shared.hpp>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/campaign_player.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/save_notice.h"
#include "foundation/files/set_aside_notice.h"
#include "foundation/log_capture.h"
#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"
#include "platform/app_data_folders.h"
#include "platform/message_box.h"
#include "stored_bytes.h"
#include "testkit/failing_file_steps.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::core::test {
namespace {

namespace fs = std::filesystem;

// Each call makes a new object, so two profiles of one name can still be told apart by pointer.
boost::shared_ptr<Profile> player(const std::string& name) { return boost::make_shared<Profile>(name); }

// Lists the names in index order, which lets the tests see how remove() rearranges the store.
std::vector<std::string> names(const Profiles& store) {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < store.count(); ++i) out.push_back(store.at(i)->name());
  return out;
}

TEST(ProfilesStore, LookupsAddAndRemove) {
  Profiles store;
  EXPECT_TRUE(store.empty());
  // On an empty store the answer 0 equals count(), so an index alone does not prove that a name
  // was found; at() gives null for it.
  EXPECT_EQ(store.index_of("any"), 0u);
  EXPECT_EQ(store.at(0), nullptr);

  // Kept so that find() can be compared by pointer below: the later player("first") is another
  // object, and the one added first must stay.
  const auto first = player("first");
  store.add(first);
  store.add(player("second"));
  store.add(player("third"));
  store.add(player("first"));  // a taken name
  EXPECT_EQ(names(store), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(store.find("first"), first);

  // Names compare byte by byte over their whole length.
  EXPECT_FALSE(store.contains("First"));
  EXPECT_FALSE(store.contains("firs"));
  EXPECT_FALSE(store.contains("firstly"));
  EXPECT_EQ(store.find("Second"), nullptr);

  // The last profile moves into the gap: removing index 0 of first, second, third leaves third,
  // second. An index held across a remove() may therefore name another profile.
  store.remove(0);
  EXPECT_EQ(names(store), (std::vector<std::string>{"third", "second"}));
  store.remove(2);  // out of range: nothing happens
  EXPECT_EQ(names(store), (std::vector<std::string>{"third", "second"}));
  // Index 1 is now the last one, so nothing has to move.
  store.remove(1);
  EXPECT_EQ(names(store), (std::vector<std::string>{"third"}));
}

// Gives each test its own folder, with the store's path and the place where a damaged file is
// copied. Nothing exists there until a test writes it.
class ProfilesFile : public ::testing::Test {
 protected:
  std::string path() const { return dir / "saves/profiles.dat"; }
  std::string backup() const { return path() + ".damaged"; }

  // Writes a store of the named profiles; those in `with_campaign` get a
  // campaign state standing at stage (2, 1).
  void write_store(const std::vector<std::string>& profile_names, const std::vector<std::string>& with_campaign = {}) {
    Profiles store;
    // open() comes first because it tells the store which file save() writes.
    store.open(path());
    for (const std::string& name : profile_names) {
      auto profile = player(name);
      if (std::count(with_campaign.begin(), with_campaign.end(), name) != 0) {
        auto campaign = boost::make_shared<CampaignPlayer>();
        campaign->set_stage(Stage(2, 1));
        profile->add_property(campaign);
      }
      store.add(profile);
    }
    // Destruction would save as well, but it swallows a failure; the explicit call lets one
    // surface here.
    store.save();
  }

  nurax::test::TempDir dir;
};

TEST_F(ProfilesFile, ProfilesAndTheirCampaignStateRoundTrip) {
  write_store({"ann", "bob"}, {"ann"});
  Profiles store;
  store.open(path());
  // An ASSERT, since at() gives null past the end and the lines below dereference its answer.
  ASSERT_EQ(names(store), (std::vector<std::string>{"ann", "bob"}));
  ASSERT_TRUE(store.at(0)->has_campaign_player());
  EXPECT_EQ(store.at(0)->property<CampaignPlayer>()->stage(), Stage(2, 1));
  EXPECT_FALSE(store.at(1)->has_campaign_player());
  EXPECT_EQ(store.at(1)->property<CampaignPlayer>(), nullptr);
  EXPECT_FALSE(fs::exists(backup()));
}

TEST_F(ProfilesFile, AStoredFileReadsBack) {
  // copy_file creates no folders, so saves/ has to be there first.
  fs::create_directories(dir.path() / "saves");
  fs::copy_file(nurax::test::source_dir() / "tests/core/fixtures/profiles.dat", path());
  const std::string stored = dir.read("saves/profiles.dat");
  {
    // The block ends the store's life before the bytes are compared, so the save on destruction is
    // covered too: reading a store and closing it must leave the file as it was.
    Profiles store;
    store.open(path());
    ASSERT_EQ(names(store), (std::vector<std::string>{"ann", "bob"}));
    ASSERT_TRUE(store.at(0)->has_campaign_player());
    EXPECT_EQ(store.at(0)->property<CampaignPlayer>()->stage(), Stage(2, 1));
  }
  EXPECT_EQ(dir.read("saves/profiles.dat"), stored);
  EXPECT_FALSE(fs::exists(backup()));
}

TEST_F(ProfilesFile, CountForms) {
  std::string error;
  // The smallest store: a zero word, then the count 0 and no records.
  ASSERT_TRUE(save_stream_file(
      path(), [](io::OStream& out) { out.write_int32(std::int32_t{0}).write_int32(std::uint32_t{0}); }, error));
  Profiles empty;
  empty.open(path());
  EXPECT_TRUE(empty.empty());

  // The count word 0xFFFFFFFE means that the real count follows.
  ASSERT_TRUE(save_stream_file(
      path(),
      [](io::OStream& out) {
        // The words are 0, 0xFFFFFFFE and 2, then two records. Taken as a plain count, the second
        // word would ask for over four billion profiles.
        out.write_int32(std::int32_t{0}).write_int32(std::uint32_t{0xFFFFFFFEu}).write_int32(std::uint32_t{2});
        io::write_shared(out, player("x"));
        io::write_shared(out, player("y"));
      },
      error));
  Profiles two;
  two.open(path());
  EXPECT_EQ(names(two), (std::vector<std::string>{"x", "y"}));
  EXPECT_FALSE(fs::exists(backup()));
}

// A count that reads too low would lose every record after it at the next
// save: the file is damaged, kept aside before that save.
TEST_F(ProfilesFile, BytesAfterTheLastDeclaredProfileMakeTheFileDamaged) {
  // The file holds the records of ann and bob in each case, and just the declared count changes.
  // With 1, ann is read and bob's bytes are left over, which marks the file as damaged; with 2
  // nothing is left over.
  const struct {
    std::uint32_t count;
    std::vector<std::string> kept;
    bool damaged;
  } cases[] = {{0, {}, true}, {1, {"ann"}, true}, {2, {"ann", "bob"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // The cases share one folder. A copy left by an earlier case would make the last one, which
    // expects none, fail.
    fs::remove(backup());
    std::string error;
    ASSERT_TRUE(save_stream_file(
        path(),
        [&c](io::OStream& out) {
          out.write_int32(std::int32_t{0}).write_int32(c.count);
          io::write_shared(out, player("ann"));
          io::write_shared(out, player("bob"));
        },
        error))
        << error;
    // Taken before open() and save(), because the copy must hold the bytes as they were found, not
    // the shortened store written later.
    const std::string stored = dir.read("saves/profiles.dat");
    // Made anew for each case, so a warning from the case before cannot satisfy this one.
    nurax::test::LogCapture log(nurax::test::log_everything);
    Profiles store;
    store.open(path());
    EXPECT_EQ(names(store), c.kept);
    EXPECT_EQ(log.text().find("bytes after the last profile") != std::string::npos, c.damaged) << log.text();
    store.save();
    // An undamaged file gets no copy, and reading the absent one yields an empty string.
    EXPECT_EQ(dir.read("saves/profiles.dat.damaged"), c.damaged ? stored : "");
  }
}

TEST_F(ProfilesFile, ATruncatedFileKeepsTheProfilesBeforeTheCutAndIsKeptAside) {
  write_store({"ann", "bob", "cid"}, {"ann", "bob", "cid"});
  const std::string whole = dir.read("saves/profiles.dat");
  // The 40 bytes come off the end, inside the record of cid, so ann and bob before it stay whole.
  const std::string cut = whole.substr(0, whole.size() - 40);
  dir.write("saves/profiles.dat", cut);

  nurax::test::LogCapture log(nurax::test::log_everything);
  {
    Profiles store;
    store.open(path());
    EXPECT_EQ(names(store), (std::vector<std::string>{"ann", "bob"}));
    EXPECT_EQ(store.at(1)->property<CampaignPlayer>()->stage(), Stage(2, 1));
    EXPECT_NE(log.text().find("[Core.Profiles] warning:"), std::string::npos) << log.text();
    // Kept at once, so that the player can be told where.
    EXPECT_EQ(dir.read("saves/profiles.dat.damaged"), cut);
    // Replaces the cut file with a whole one of two profiles. The copy must go on holding the cut
    // bytes, as nothing else keeps them now.
    store.save();
    EXPECT_EQ(dir.read("saves/profiles.dat.damaged"), cut);
  }
  // The file is whole by now, so opening it again must neither lose a profile nor touch the
  // earlier copy.
  Profiles again;
  again.open(path());
  EXPECT_EQ(names(again), (std::vector<std::string>{"ann", "bob"}));
  EXPECT_EQ(dir.read("saves/profiles.dat.damaged"), cut);
}

// The log alone would leave the player before a store that lacks them; the
// box says what became of each file: a copy kept, or the file left alone
// where no copy can be made (the disk is full here).
TEST_F(ProfilesFile, AStoreReadOnlyInPartIsToldToThePlayerWithWhatBecameOfIt) {
  // Told once a process: as at its start, whatever ran before.
  set_aside_notice().reset_for_test();
  // Both files below are this store less its last 10 bytes; they differ in whether a copy can be
  // made.
  write_store({"ann", "bob"});
  const std::string whole = dir.read("saves/profiles.dat");
  dir.write("saves/profiles.dat", whole.substr(0, whole.size() - 10));
  dir.write("full/profiles.dat", whole.substr(0, whole.size() - 10));
  const std::string full_path = dir / "full/profiles.dat";
  Profiles store;
  store.open(path());
  // Declared before full_store so that it is destroyed after it: open() takes a pointer, and the
  // store still tries to save while it is destroyed.
  nurax::test::FullDisk full_disk;
  Profiles full_store;
  full_store.open(full_path, &full_disk);
  EXPECT_FALSE(fs::exists(full_path + ".damaged"));

  std::vector<platform::MessageBoxRequest> boxes;
  // Stands in for the real box: it records the request and answers ok, so the test waits for
  // nobody.
  platform::set_message_box_handler([&boxes](const platform::MessageBoxRequest& box) {
    boxes.push_back(box);
    return std::optional(platform::MessageBoxAnswer::ok);
  });
  set_aside_notice().show_pending();
  // Cleared before the first ASSERT. A failing ASSERT leaves the test at once, and the handler
  // would keep a reference to the dead local vector.
  platform::set_message_box_handler({});
  // Two stores were read in part, yet one box tells of both, in the order they were opened, with a
  // line break between them.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The saved players could not all be read from '" + path() +
                               "': those that could be read are kept, and the file itself is kept as a copy, '" +
                               backup() + "'.\nThe saved players could not all be read from '" + full_path +
                               "': those that could be read are kept, and the file itself is left as it is, since "
                               "no copy of it could be made: the game does not replace it, so new players and "
                               "changes will not be kept this session.");
  // With no copy to fall back on, the save is refused and the cut file stays in place, just as the
  // box announced.
  EXPECT_THROW(full_store.save(), io::Failure);
  EXPECT_EQ(dir.read("full/profiles.dat"), whole.substr(0, whole.size() - 10));
}

TEST_F(ProfilesFile, ANewerCampaignStateKeepsTheProfilesBeforeIt) {
  write_store({"ann", "bob"}, {"bob"});
  std::string bytes = dir.read("saves/profiles.dat");
  // Only bob has a campaign state, so the first match of the class name lies in his record.
  const std::size_t name_at = bytes.find(CampaignPlayer::stream_name);
  ASSERT_NE(name_at, std::string::npos);
  // The version is the first 32-bit 13 after the name. Overwriting its 4 bytes with 14 keeps all
  // other offsets. If the version written by CampaignPlayer changes, both numbers must follow.
  const std::size_t version_at = bytes.find(le32(13), name_at);
  ASSERT_NE(version_at, std::string::npos);
  bytes.replace(version_at, 4, le32(14));
  dir.write("saves/profiles.dat", bytes);

  Profiles store;
  store.open(path());
  // The profile goes with the state that cannot be read: bob is dropped whole, not kept without
  // his campaign.
  EXPECT_EQ(names(store), (std::vector<std::string>{"ann"}));
  store.save();
  EXPECT_EQ(dir.read("saves/profiles.dat.damaged"), bytes);
}

TEST_F(ProfilesFile, AStoreThatCannotBeReadIsNeverReplaced) {
  write_store({"ann"});
  const std::string before = dir.read("saves/profiles.dat");
  // Here reading the file fails, unlike the damaged files above, whose bytes can be read and
  // copied aside.
  nurax::test::UnreadableFiles unreadable("profiles.dat", nurax::test::UnreadableFiles::At::read);
  {
    Profiles store;
    store.open(path(), &unreadable);
    EXPECT_TRUE(store.empty());
    // Gives the store something to lose, so that the refused save is a real one.
    store.add(player("bob"));
    EXPECT_THROW(store.save(), io::Failure);
  }
  // Checked after the block, since destruction tries to save once more and must leave the file
  // alone as well.
  EXPECT_EQ(dir.read("saves/profiles.dat"), before);
  EXPECT_FALSE(fs::exists(backup()));
}

// Where the store can be neither read whole nor kept aside, every save of
// the session is refused: the start says so, and a player made then is told
// lost at its first save, in the box of a failed save that names what stood
// in the way; once a session.
TEST(ProfilesInTheGamesFolder, APlayerMadeWhereTheStoreCannotBeReplacedIsToldAsItsSaveFails) {
  nurax::test::TempDir dir;
  // Points the application data folder into the temporary one. It must be set before
  // GetAppDataFolder() is asked for the path below.
  nurax::test::ScopedEnv data_home("XDG_DATA_HOME", dir / "data");
  const std::string path = Lark::GetAppDataFolder() + "saves/profiles.dat";
  {
    Profiles store;
    store.open(path);
    store.add(player("ann"));
    store.save();
  }
  const std::string stored = dir.read("data/Tavrisk/Ostrel/saves/profiles.dat");
  // The player's own file that they may not read (the superuser passes the
  // mode), and one cut short whose copy finds the disk full.
  nurax::test::UnreadableFiles unreadable("profiles.dat", nurax::test::UnreadableFiles::At::open, EACCES);
  nurax::test::FullDisk full_disk;
  // The two cases block the store in different ways. The cause is the middle of the second box's
  // text, between a fixed opening and " to keep your progress.", so it has to read on into that
  // ending.
  const struct Case {
    const char* name;
    platform::FileSteps* steps;
    std::string bytes;
    std::string cause;
  } cases[] = {
      {"unreadable", &unreadable, stored,
       "the file '" + path +
           "' could not be read whole and no copy of it could be made, so it is not replaced. Move it aside"},
      {"cut short, the disk full", &full_disk, stored.substr(0, stored.size() - 4),
       "the disk that holds the folder '" + Lark::GetAppDataFolder() + "saves/' is full. Free some space on it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("data/Tavrisk/Ostrel/saves/profiles.dat", c.bytes);
    // Each notice is told once a session, so every case has to begin a new one; otherwise the
    // second would show no boxes.
    reset_notices_for_test();
    std::vector<platform::MessageBoxRequest> boxes;
    platform::set_message_box_handler([&boxes](const platform::MessageBoxRequest& box) {
      boxes.push_back(box);
      return std::optional(platform::MessageBoxAnswer::ok);
    });
    {
      // Opening brings the first box and the failed save of bob the second. The failed save of cid
      // adds none, which makes two boxes in all.
      Profiles store;
      store.open(path, c.steps);
      show_pending_notices();
      store.add(player("bob"));
      EXPECT_THROW(store.save(), io::Failure);
      show_pending_notices();
      store.add(player("cid"));
      EXPECT_THROW(store.save(), io::Failure);
      show_pending_notices();
    }
    platform::set_message_box_handler({});
    // Comes after the store is gone, so two refused saves and the one on destruction have all left
    // the bytes alone.
    EXPECT_EQ(dir.read("data/Tavrisk/Ostrel/saves/profiles.dat"), c.bytes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Players not read");
    EXPECT_TRUE(boxes[0].text.ends_with("so new players and changes will not be kept this session.")) << boxes[0].text;
    EXPECT_EQ(boxes[1].title, "Progress not saved");
    EXPECT_EQ(boxes[1].text, "Your progress cannot be saved: " + c.cause + " to keep your progress.");
    EXPECT_EQ(save_notice().failed_in_session(), boxes[1].text) << "the end would say the game is saved";
  }
  reset_notices_for_test();
}

// A campaign state that cannot be written.
class BrokenCampaign : public CampaignPlayer {
 public:
  // A stream name of its own, so that the factory registered in the test is for this class and not
  // for CampaignPlayer.
  static constexpr const char* stream_name = "class test::BrokenCampaign";
  // Throws a plain runtime_error; the test expects the store to turn it into io::Failure.
  void save(io::OStream&) const override { throw std::runtime_error("no space left"); }
};

TEST_F(ProfilesFile, AFailedSaveRaisesAndKeepsTheOldFile) {
  write_store({"ann"});
  const std::string before = dir.read("saves/profiles.dat");

  // Declared before the store so that the class stays registered until the store has been
  // destroyed.
  const Factory<BrokenCampaign> factory;
  Profiles store;
  store.open(path());
  auto profile = player("bob");
  profile->add_property(boost::make_shared<BrokenCampaign>());
  store.add(profile);
  EXPECT_THROW(store.save(), io::Failure);
  EXPECT_EQ(dir.read("saves/profiles.dat"), before);
  // Index 1 is bob. Without him the save on destruction no longer meets the state that throws.
  store.remove(1);
}

TEST_F(ProfilesFile, TheStoreSavesWhenDestroyedAndNeverThrowsFromThere) {
  {
    Profiles store;
    store.open(path());
    store.add(player("ann"));
  }
  Profiles saved;
  saved.open(path());
  EXPECT_EQ(names(saved), (std::vector<std::string>{"ann"}));

  // A folder where the file belongs cannot be replaced.
  fs::create_directories(dir.path() / "blocked/profiles.dat");
  // Held by pointer so that reset() runs the destructor inside EXPECT_NO_THROW. The same save that
  // throws when asked for must fail silently there.
  auto blocked = std::make_unique<Profiles>();
  blocked->open(dir / "blocked/profiles.dat");
  blocked->add(player("bob"));
  EXPECT_THROW(blocked->save(), io::Failure);
  EXPECT_NO_THROW(blocked.reset());
}

}  // namespace
}  // namespace nurax::ob::core::test
