/*
 * Checks loading a resource group one record per call, which lets a caller act between steps.
 * start_loading picks the group and sets the counts, each load_next loads one record and answers
 * true, and a final false says that none is left. A failed record raises an exception that stays
 * until it is skipped or a group is started again. The last two tests cover files taken from a
 * language folder on the disk or in an archive.
 */
#include "lark/resource/resource_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/resource/resource_test_support.h"
#include "pak/pak_builder.h"
#include "pak/pak_functions.h"
#include "pak/pak_interface.h"
#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

class StepLoadingTest : public Lark::test::ResourceTest {
 protected:
  // The files are written before the manifest is parsed. Level has four records, but the !program
  // one is not counted, so its total is 3; Broken names a file that is not there.
  StepLoadingTest() {
    WritePng("data/a.png", 2, 2, 0xFFFFFFFF);
    WritePng("data/b.png", 2, 2, 0xFF000000);
    mDir.write("data/pop.wav", "RIFF");
    WriteManifest(
        "<Resources id='Level'>\n"
        "  <Image path='data/a.png'/>\n"
        "  <Image path='data/b.png'/>\n"
        "  <Sound path='data/pop.wav'/>\n"
        "  <Image id='Own' path='!program'/>\n"
        "</Resources>\n"
        "<Resources id='Broken'><Image path='data/none.png'/></Resources>\n");
    EXPECT_TRUE(Parse(mManager)) << mManager.GetErrorText();
  }

  Lark::test::ResourceApp mApp;
  ResourceManager mManager{&mApp};
};

TEST_F(StepLoadingTest, OneRecordPerStep) {
  mManager.start_loading("Level");
  EXPECT_EQ(mManager.total_count(), 3);
  for (int step = 1; step <= 3; ++step) {
    EXPECT_TRUE(mManager.load_next());
    EXPECT_EQ(mManager.loaded_count(), step);
  }
  EXPECT_FALSE(mManager.IsGroupLoaded("Level"));
  // The third step loaded the last record, but the group counts as loaded after this extra call
  // has found nothing more.
  EXPECT_FALSE(mManager.load_next());
  EXPECT_EQ(mManager.loaded_count(), 3);
  EXPECT_TRUE(mManager.IsGroupLoaded("Level"));
  EXPECT_NE(mManager.GetImage("a"), nullptr);

  // Records loaded before count in the total only: the loop must stop on
  // false as well.
  mManager.DeleteResources("Level");
  EXPECT_NE(mManager.LoadImage("b"), nullptr);
  // b is loaded already, so a and pop.wav take the two steps: loaded ends at 2 while the total is
  // 3.
  mManager.start_loading("Level");
  EXPECT_TRUE(mManager.load_next());
  EXPECT_TRUE(mManager.load_next());
  EXPECT_FALSE(mManager.load_next());
  EXPECT_EQ(mManager.loaded_count(), 2);
  EXPECT_EQ(mManager.total_count(), 3);
}

TEST_F(StepLoadingTest, GroupResourceModeLoadsNothing) {
  mManager.set_group_resource_mode([] { return true; });
  mManager.start_loading("Level");
  // One call marks all 3 records as done while no image is loaded.
  EXPECT_TRUE(mManager.load_next());
  EXPECT_EQ(mManager.loaded_count(), 3);
  EXPECT_EQ(mManager.total_count(), 3);
  EXPECT_EQ(mManager.GetImage("a"), nullptr);
}

TEST_F(StepLoadingTest, FailedLoadRaisesWithTheErrorUntilRestarted) {
  mManager.start_loading("Broken");
  try {
    mManager.load_next();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Can't load resourcesFailed to load image: data/none.png");
  }
  // The error is kept, so asking again raises again instead of moving on.
  EXPECT_THROW(mManager.load_next(), std::runtime_error);
  // Skipped, the failed record counts as done and the group goes on.
  mManager.skip_failed();
  EXPECT_EQ(mManager.loaded_count(), 1);
  EXPECT_FALSE(mManager.load_next());
  mManager.start_loading("Level");
  EXPECT_TRUE(mManager.load_next());
}

TEST_F(StepLoadingTest, SoundsComeFromTheLanguageFolderWhenThere) {
  // substr(5) cuts off data/, so data/pop.wav becomes data/de/pop.wav. The images have no such
  // file, and the load succeeds all the same.
  mManager.set_local_path([](const std::string& path) { return "data/de/" + path.substr(5); });
  mDir.write("data/de/pop.wav", "RIFF");
  ASSERT_TRUE(mManager.LoadResources("Level")) << mManager.GetErrorText();
  EXPECT_EQ(mApp.Sounds().mLoaded.begin()->second, "data/de/pop.wav");
}

TEST_F(StepLoadingTest, LocalizedFilesInTheArchiveCount) {
  // The application's archive goes with it.
  Lark::PakBuilder builder;
  ASSERT_TRUE(builder.Add("data/fr/pop.wav", "RIFF"));
  const std::string pak = mDir / "main.pak";
  std::string error;
  ASSERT_TRUE(builder.Write(pak, error)) << error;
  ASSERT_NE(Lark::GetPakInterface(), nullptr);
  ASSERT_TRUE(Lark::GetPakInterface()->AddPakFile(pak));
  // This one is in the archive and not on the disk.
  EXPECT_TRUE(localized_file_exists("data/fr/pop.wav"));
  EXPECT_TRUE(localized_file_exists("data/pop"));  // any extension on the disk
  EXPECT_FALSE(localized_file_exists("data/it/pop.wav"));
}

}  // namespace
}  // namespace nurax::lark
