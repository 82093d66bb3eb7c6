/*
 * Takes manifests through their whole life: parsed into records, loaded by group or by single id,
 * then deleted again. Images come from PNG files in the test's folder and are shared by path, so a
 * record's settings can show on an image that another record also holds. Sounds go to
 * FakeSoundManager, which records ids, volumes and pans. Parse has to come before LoadResources,
 * and a group is freed when its deletes have matched its loads. A failed load leaves its reason in
 * GetErrorText.
 */
#include <gtest/gtest.h>

#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/memory_image.h"
#include "framework/resource/resource_manager_exception.h"
#include "framework/resource/resource_test_support.h"

namespace Lark {
namespace {

class ResourceLoadTest : public test::ResourceTest {
 protected:
  // The alpha files carry their value in the low byte of the colour: 0xFF000080 gives alpha 0x80.
  // ball_alpha has the size of ball.png, while cel_alpha is half as wide and high, so it fits one
  // cel of a 2x2 grid but not the whole picture. The sound needs no real content because the fake
  // manager checks only that the file exists.
  ResourceLoadTest() {
    WritePng("data/images/ball.png", 8, 4, 0xFFFF0000);
    WritePng("data/images/ball_alpha.png", 8, 4, 0xFF000080);
    WritePng("data/images/cel_alpha.png", 4, 2, 0xFF000040);
    mDir.write("data/sounds/pop.wav", "RIFF");
  }

  // Looks up without loading, so null means that the record holds no image now. The raw pointer
  // does not keep the image alive.
  MemoryImage* Loaded(const std::string& id) { return dynamic_cast<MemoryImage*>(Manifest().GetImage(id).get()); }
  ResourceManager& Manifest() { return mApp.Manifest(); }

  test::ResourceApp mApp;
};

TEST_F(ResourceLoadTest, GroupLoadsSharedImagesWithTheirRecords) {
  mApp.Resources().mPurgeImages = false;
  WritePng("data/images/grid.png", 8, 4, 0xFF00FF00);
  WriteManifest(
      "<Resources id='Game'>\n"
      "  <SetDefaults path='data/images'/>\n"
      "  <Image id='Ball' path='ball.png' rows='2' cols='4' anim='loop' alphaimage='ball_alpha.png'/>\n"
      "  <Image id='Same' path='ball.png'/>\n"
      "  <Image id='Grid' path='grid.png' rows='2' cols='2' alphagrid='cel_alpha.png'/>\n"
      "  <Image id='Logo' path='!program'/>\n"
      "</Resources>\n");
  ASSERT_TRUE(Parse(Manifest())) << Manifest().GetErrorText();
  // Loading ignores the case of the group's name, unlike GetNumResources, which compares it
  // exactly.
  ASSERT_TRUE(Manifest().LoadResources("game")) << Manifest().GetErrorText();
  EXPECT_TRUE(Manifest().IsGroupLoaded("GAME"));

  MemoryImage* ball = Loaded("Ball");
  ASSERT_NE(ball, nullptr);
  // One object per path: the records and the application share it.
  EXPECT_EQ(ball, Loaded("Same"));
  EXPECT_EQ(ball, mApp.GetImage("data/images/ball.png", true).get());
  EXPECT_EQ(Manifest().GetImageThrow("Ball").get(), ball);
  EXPECT_EQ(Manifest().GetImage("Logo"), nullptr);
  // The last record to load sets the shared image's cels; only an animated
  // one gives it an animation.
  EXPECT_EQ(ball->mNumRows, 1);
  EXPECT_EQ(ball->mNumCols, 1);
  ASSERT_NE(ball->mAnimInfo, nullptr);
  EXPECT_EQ(ball->mAnimInfo->mAnimType, 3);
  // With 2 rows and 4 columns the loop covers 4 cels, not 8.
  EXPECT_EQ(ball->mAnimInfo->mNumCels, 4);
  EXPECT_FALSE(ball->mPurgeAfterUpload);
  // The alpha file gives the alpha, the colours stay.
  EXPECT_EQ(ball->GetBits()[0], 0x80FF0000u);
  EXPECT_EQ(ball->GetBits()[31], 0x80FF0000u);

  MemoryImage* grid = Loaded("Grid");
  ASSERT_NE(grid, nullptr);
  // The 8x4 picture has four cels of 4x2, the size of the alpha file, which is applied to each.
  // Pixel 31 is the last one (8 * 4 - 1), so the lower right cel is covered as well.
  EXPECT_EQ(grid->GetBits()[0], 0x4000FF00u);
  EXPECT_EQ(grid->GetBits()[31], 0x4000FF00u);
}

TEST_F(ResourceLoadTest, ImagesOthersShowKeepTheirAlpha) {
  // Holding this pointer is the point of the test: the image is in use before the manifest loads
  // it, so the alpha file must not change its pixels. The load still succeeds and shares the
  // image.
  const boost::shared_ptr<Image> shown = mApp.GetImage("data/images/ball.png", true);
  WriteManifest(
      "<Resources id='G'><Image path='data/images/ball.png' alphaimage='data/images/ball_alpha.png'/></Resources>");
  ASSERT_TRUE(Parse(Manifest()));
  ASSERT_TRUE(Manifest().LoadResources("G"));
  EXPECT_EQ(Loaded("ball"), shown.get());
  EXPECT_EQ(Loaded("ball")->GetBits()[0], 0xFFFF0000u);
  // Purged by default.
  EXPECT_TRUE(Loaded("ball")->mPurgeAfterUpload);
}

TEST_F(ResourceLoadTest, AlphaFilesThatDoNotFitAreReportedAndTheLoadGoesOn) {
  WriteManifest(
      "<Resources id='G'>\n"
      "  <Image id='A' path='data/images/ball.png' alphaimage='data/images/cel_alpha.png'/>\n"
      "</Resources>\n");
  ASSERT_TRUE(Parse(Manifest()));
  // The picture is 8x4 and its alpha file 4x2. The image stays in its record, but the group fails
  // and is not marked as loaded.
  EXPECT_FALSE(Manifest().LoadResources("G"));
  EXPECT_EQ(Manifest().GetErrorText(),
            "AlphaImage size mismatch between data/images/ball.png and data/images/cel_alpha.png");
  EXPECT_NE(Loaded("A"), nullptr);
  EXPECT_FALSE(Manifest().IsGroupLoaded("G"));
}

TEST_F(ResourceLoadTest, MissingImageFailsTheGroup) {
  WriteManifest(
      "<Resources id='G'><Image path='data/images/none.png'/><Image path='data/images/ball.png'/></Resources>");
  ASSERT_TRUE(Parse(Manifest()));
  EXPECT_FALSE(Manifest().LoadResources("G"));
  EXPECT_EQ(Manifest().GetErrorText(), "Failed to load image: data/images/none.png");
  // The group stops at its first failure, so the good record after it was not reached.
  EXPECT_EQ(Loaded("ball"), nullptr);
  EXPECT_EQ(Manifest().LoadImage("none"), nullptr);
  // On demand the next record still loads.
  EXPECT_NE(Manifest().LoadImage("ball"), nullptr);
}

// Each successful LoadResources adds one to the group's count and each delete takes one away.
// After two loads the first delete keeps the image, and the second brings the count to 0 and frees
// it.
TEST_F(ResourceLoadTest, LoadCountsDecideWhenAGroupIsFreed) {
  WriteManifest("<Resources id='G'><Image path='data/images/ball.png'/></Resources>");
  ASSERT_TRUE(Parse(Manifest()));
  ASSERT_TRUE(Manifest().LoadResources("G"));
  ASSERT_TRUE(Manifest().LoadResources("G"));  // already loaded: counted, nothing loaded
  Manifest().DeleteResources("G");
  EXPECT_NE(Loaded("ball"), nullptr);
  Manifest().DeleteResources("G");
  EXPECT_EQ(Loaded("ball"), nullptr);
  EXPECT_FALSE(Manifest().IsGroupLoaded("G"));

  // A group never started is freed at once, and deleting again does not
  // leave a count that keeps it from being freed next time.
  EXPECT_NE(Manifest().LoadImage("ball"), nullptr);
  Manifest().DeleteResources("G");
  Manifest().DeleteResources("G");
  EXPECT_EQ(Loaded("ball"), nullptr);
  // One load and one delete must be enough here. Had the extra delete above pushed the count below
  // zero, the numbers would no longer match.
  ASSERT_TRUE(Manifest().LoadResources("G"));
  Manifest().DeleteResources("G");
  EXPECT_EQ(Loaded("ball"), nullptr);
}

TEST_F(ResourceLoadTest, DeletingAllLetsGoOfEveryGroupsData) {
  WriteManifest(
      "<Resources id='G'><Image path='data/images/ball.png'/></Resources>"
      "<Resources id='H'><Image id='other' path='data/images/ball.png'/></Resources>");
  ASSERT_TRUE(Parse(Manifest()));
  ASSERT_TRUE(Manifest().LoadResources("G"));
  ASSERT_TRUE(Manifest().LoadResources("G"));
  ASSERT_TRUE(Manifest().LoadResources("H"));
  // Counts are ignored: G was loaded twice, yet one call frees it. Both records share one picture,
  // so both have to let go.
  Manifest().DeleteAllResources();
  EXPECT_EQ(Loaded("ball"), nullptr);
  EXPECT_EQ(Loaded("other"), nullptr);
  EXPECT_FALSE(Manifest().IsGroupLoaded("G"));
  // The records stay: a group loads again, with a fresh count.
  ASSERT_TRUE(Manifest().LoadResources("G"));
  EXPECT_NE(Loaded("ball"), nullptr);
  Manifest().DeleteResources("G");
  EXPECT_EQ(Loaded("ball"), nullptr);
}

TEST_F(ResourceLoadTest, SoundsGetIdsVolumesAndPans) {
  WriteManifest(
      "<Resources id='S'>\n"
      "  <Sound id='Pop' path='data/sounds/pop.wav' volume='0.25' pan='-100'/>\n"
      "  <Sound id='Plain' path='data/sounds/pop.wav'/>\n"
      "</Resources>\n");
  ASSERT_TRUE(Parse(Manifest()));
  ASSERT_TRUE(Manifest().LoadResources("S")) << Manifest().GetErrorText();
  const int pop = Manifest().GetSoundThrow("Pop");
  const int plain = Manifest().GetSoundThrow("Plain");
  // The same file gets two sound ids, so the volume and pan of one record do not reach the other.
  EXPECT_NE(pop, plain);
  test::FakeSoundManager& sounds = mApp.Sounds();
  EXPECT_DOUBLE_EQ(sounds.mVolumes.at(static_cast<unsigned>(pop)), 0.25);
  EXPECT_EQ(sounds.mPans.at(static_cast<unsigned>(pop)), -100);
  // Without the attributes the manager is not called at all, which leaves its own defaults in
  // force.
  EXPECT_FALSE(sounds.mVolumes.contains(static_cast<unsigned>(plain)));
  EXPECT_FALSE(sounds.mPans.contains(static_cast<unsigned>(plain)));
  Manifest().DeleteResources("S");
  EXPECT_TRUE(sounds.mLoaded.empty());
}

TEST_F(ResourceLoadTest, SoundFailures) {
  WriteManifest("<Resources id='S'><Sound id='Gone' path='data/sounds/gone.wav'/></Resources>");
  ASSERT_TRUE(Parse(Manifest()));
  EXPECT_FALSE(Manifest().LoadResources("S"));
  EXPECT_EQ(Manifest().GetErrorText(), "Failed to load sound: data/sounds/gone.wav");
  // Now GetFreeSoundId returns -1. The new message also shows that a load starts by dropping the
  // error of the one before.
  mApp.Sounds().mOutOfIds = true;
  EXPECT_FALSE(Manifest().LoadResources("S"));
  EXPECT_EQ(Manifest().GetErrorText(), "Out of free sound ids");
}

TEST_F(ResourceLoadTest, Fonts) {
  WriteManifest(
      "<Resources id='F'>\n"
      "  <Font id='Sys' path='!sys:DejaVu Sans' size='10' italic=''/>\n"
      "  <Font id='Alias' path='!ref:Sys'/>\n"
      "  <Font id='Absent' path='data/fonts/none.txt'/>\n"
      "  <Font id='Skipped' path='data/fonts/none.txt' image='fonts/sheet.png'/>\n"
      "</Resources>\n"
      "<Resources id='Early'><Font id='Early' path='!ref:Late'/></Resources>\n"
      "<Resources id='Late'><Font id='Late' path='!sys:DejaVu Sans' size='8'/></Resources>\n");
  ASSERT_TRUE(Parse(Manifest())) << Manifest().GetErrorText();
  ASSERT_TRUE(Manifest().LoadResources("F")) << Manifest().GetErrorText();
  const boost::shared_ptr<Font> sys = Manifest().GetFontThrow("Sys");
  EXPECT_NE(dynamic_cast<SysFont*>(sys.get()), nullptr);
  // A reference shares the font object and makes no copy. It works here because "Sys" stands
  // earlier in the same group and is already loaded.
  EXPECT_EQ(Manifest().GetFont("Alias"), sys);
  // A missing descriptor gives no font and no error.
  EXPECT_EQ(Manifest().GetFont("Absent"), nullptr);
  EXPECT_EQ(Manifest().GetFont("Skipped"), nullptr);
  EXPECT_EQ(Manifest().GetErrorText(), "");

  // "Late" has a record, but its group was not loaded. A reference does not load its target, so
  // groups have to be loaded in order.
  EXPECT_FALSE(Manifest().LoadResources("Early"));
  EXPECT_EQ(Manifest().GetErrorText(), "Ref font not found: Late");
}

TEST_F(ResourceLoadTest, ThrowingGettersCarryTheFirstError) {
  WriteManifest("<Resources id='G'><Image path='data/images/none.png'/></Resources>");
  ASSERT_TRUE(Parse(Manifest()));
  try {
    (void)Manifest().GetImageThrow("nothing");
    FAIL();
  } catch (const ResourceManagerException& e) {
    EXPECT_EQ(e.mText, "Image resource not found: nothing");
    // The message is in mText; what() returns a fixed text, so a handler that prints only what()
    // loses the reason.
    EXPECT_STREQ(e.what(), "Unknown exception");
  }
  EXPECT_FALSE(Manifest().LoadResources("G"));
  try {
    (void)Manifest().GetFontThrow("nothing");
    FAIL();
  } catch (const ResourceManagerException& e) {
    // The load's error was there first and is carried instead of "not found", since it is the
    // likelier cause of the absent resource.
    EXPECT_EQ(e.mText, "Failed to load image: data/images/none.png");
  }
  EXPECT_THROW((void)Manifest().GetSoundThrow("none"), ResourceManagerException);
}

}  // namespace
}  // namespace Lark
