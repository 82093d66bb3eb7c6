/*
 * Parses small manifests written into a temporary folder and checks the records ResourceManager
 * keeps, or the error text it reports. Parsing only fills the image, sound and font tables; no
 * picture or sound is read, so the managers here get a null application. Records and errors both
 * outlive a parse: a second file adds to the same tables, and an error stays until a load clears
 * it. Tests that need a fresh state therefore make a manager of their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/resource/resource_manager.h"
#include "framework/resource/resource_test_support.h"

namespace Lark {
namespace {

using test::ResourceTest;

class ManifestTest : public ResourceTest {
 protected:
  // The cast is unchecked and relies on the image table holding nothing but ImageRes. An unknown
  // id makes at() throw, which fails the test instead of reading a null record.
  const ResourceManager::ImageRes& Image(const std::string& id) const {
    return static_cast<const ResourceManager::ImageRes&>(*mManager.GetImageMap().at(id));
  }

  ResourceManager mManager{nullptr};
};

// SetDefaults applies to the records after it in its own section and, as the ids of "Menu" show,
// to the next section too. The backslash in the default path becomes a slash, and the slash ending
// the id prefix is dropped. A record without an id takes its file name without folder and
// extension: 'images/Ball.png' gives "Ball", then "IMAGE_Ball".
TEST_F(ManifestTest, DefaultsPrefixIdsAndPaths) {
  WriteManifest(
      "<Resources id='Init'>\n"
      "  <SetDefaults path='data\\' idprefix='IMAGE_/'/>\n"
      "  <Image path='images/Ball.png'/>\n"
      "  <Image id='Shadow' path='images/ball_shadow.png' alphacolor='ff00ff' rows='2' cols='3' noalpha='' "
      "variant='hd'/>\n"
      "  <Sound id='Ball' path='sounds/ball.wav' volume='0.5' pan='-30'/>\n"
      "</Resources>\n"
      "<Resources id='Menu'>\n"
      "  <Font id='Title' path='!sys:DejaVu Sans' size='12' bold='' shadow=''/>\n"
      "  <Font id='Same' path='!ref:Title'/>\n"
      "  <Image id='Logo' path='!program'/>\n"
      "</Resources>\n");
  ASSERT_TRUE(Parse(mManager)) << mManager.GetErrorText();

  EXPECT_EQ(Image("IMAGE_Ball").mPath, "data/images/Ball.png");
  EXPECT_EQ(Image("IMAGE_Ball").mResGroup, "Init");
  const ResourceManager::ImageRes& shadow = Image("IMAGE_Shadow");
  // The colour is read as hexadecimal without a prefix.
  EXPECT_EQ(shadow.mAlphaColor, 0xFF00FFu);
  EXPECT_EQ(shadow.mRows, 2);
  EXPECT_EQ(shadow.mCols, 3);
  EXPECT_FALSE(shadow.mPalletize);
  EXPECT_EQ(shadow.mVariant, "hd");
  EXPECT_EQ(shadow.mAnimInfo.mAnimType, 0);

  // An image and a sound may share an id: the kinds have tables of their own.
  const auto& sound = static_cast<const ResourceManager::SoundRes&>(*mManager.GetSoundMap().at("IMAGE_Ball"));
  EXPECT_EQ(sound.mPath, "data/sounds/ball.wav");
  EXPECT_DOUBLE_EQ(sound.mVolume, 0.5);
  EXPECT_EQ(sound.mPanning, -30);

  const auto& title = static_cast<const ResourceManager::FontRes&>(*mManager.GetFontMap().at("IMAGE_Title"));
  // The "!sys:" marker is cut off and sets mSysFont, and the default folder is not put before the
  // font's name. Flags such as bold='' count as set although their value is empty.
  EXPECT_TRUE(title.mSysFont);
  EXPECT_EQ(title.mPath, "DejaVu Sans");
  EXPECT_EQ(title.mSize, 12);
  EXPECT_TRUE(title.mBold);
  EXPECT_TRUE(title.mShadow);
  EXPECT_FALSE(title.mItalic);
  // A reference is stored as written, with neither the default path nor the id prefix added. It is
  // looked up when the font loads, so parsing does not need the target.
  EXPECT_EQ(mManager.GetFontMap().at("IMAGE_Same")->mPath, "!ref:Title");
  EXPECT_TRUE(mManager.GetImageMap().at("IMAGE_Logo")->mFromProgram);

  EXPECT_EQ(mManager.GetNumResources("Init"), 3);
  EXPECT_EQ(mManager.GetNumResources("Menu"), 2);  // "!program" is not counted
  EXPECT_EQ(mManager.GetNumResources("menu"), 0);  // records keep the group's case
  // An empty group name counts the records of both groups, "!program" included: 3 of "Init" and 3
  // of "Menu" make 6, although "Menu" alone reports 2.
  EXPECT_EQ(mManager.GetNumResources(""), 6);
}

// Without a framedelay each frame lasts 1, so the totals below can be added up by hand. Type names
// ignore case: 'LOOP' is type 3.
TEST_F(ManifestTest, AnimationsComputeTheirFrames) {
  WriteManifest(
      "<Resources id='G'>\n"
      "  <Image id='loop' path='a.png' anim='LOOP' cols='3'/>\n"
      "  <Image id='ping' path='a.png' anim='pingpong' cols='4' framedelay='5' begindelay='20'/>\n"
      "  <Image id='list' path='a.png' anim='once' rows='3' perframedelay='10,,30'/>\n"
      "  <Image id='map' path='a.png' anim='once' cols='8' framemap='0,2' enddelay='7'/>\n"
      "  <Image id='still' path='a.png' framedelay='9'/>\n"
      "</Resources>\n");
  ASSERT_TRUE(Parse(mManager)) << mManager.GetErrorText();

  const AnimInfo& loop = Image("loop").mAnimInfo;
  EXPECT_EQ(loop.mAnimType, 3);
  EXPECT_EQ(loop.mNumCels, 3);
  EXPECT_EQ(loop.mTotalAnimTime, 3);

  const AnimInfo& ping = Image("ping").mAnimInfo;
  EXPECT_EQ(ping.mAnimType, 2);
  // Ping-pong runs forward and back without repeating either end, so 4 cels give 2 * 4 - 2 = 6
  // frames.
  EXPECT_EQ(ping.mFrameMap, (std::vector<std::int32_t>{0, 1, 2, 3, 2, 1}));
  EXPECT_EQ(ping.mNumCels, 6);
  // The begin delay replaces the first frame's delay and is not added to it: 20 + 5 * 5 = 45.
  EXPECT_EQ(ping.mPerFrameDelay, (std::vector<std::int32_t>{20, 5, 5, 5, 5, 5}));
  EXPECT_EQ(ping.mTotalAnimTime, 45);

  // An empty list entry is 0, which becomes the frame delay.
  EXPECT_EQ(Image("list").mAnimInfo.mPerFrameDelay, (std::vector<std::int32_t>{10, 1, 30}));
  EXPECT_EQ(Image("list").mAnimInfo.mTotalAnimTime, 41);

  const AnimInfo& map = Image("map").mAnimInfo;
  // The frame map decides the count: two entries give 2 frames although the image has 8 columns.
  // The end delay replaces the last frame's delay, so the total is 1 + 7 = 8.
  EXPECT_EQ(map.mNumCels, 2);
  EXPECT_EQ(map.mPerFrameDelay, (std::vector<std::int32_t>{1, 7}));
  EXPECT_EQ(map.mTotalAnimTime, 8);

  // Delays are read only for animated images.
  EXPECT_EQ(Image("still").mAnimInfo.mFrameDelay, 1);
}

// A count taken from data must not decide how much memory the frame map takes. The columns are cut
// to max_anim_cels before the ping-pong map is built.
TEST_F(ManifestTest, CelCountsFromDataAreBounded) {
  WriteManifest("<Resources id='G'><Image path='a.png' anim='pingpong' cols='2000000000' enddelay='3'/></Resources>\n");
  ASSERT_TRUE(Parse(mManager));
  const AnimInfo& anim = Image("a").mAnimInfo;
  EXPECT_EQ(anim.mFrameMap.size(), 2u * max_anim_cels - 2);
  // Each frame lasts 1 except the last, which lasts 3, so the total is the number of frames plus
  // 2.
  EXPECT_EQ(anim.mTotalAnimTime, static_cast<std::int32_t>(anim.mFrameMap.size()) + 2);
}

struct ManifestError {
  const char* mSections;
  const char* mText;  // the error before " on Line "
  // Counted from 1 over the whole file, including the XML declaration and the root tag that
  // WriteManifest puts before the sections.
  int mLine;
};

// Each case gets a manager of its own in the test body, since a kept error or record would leak
// into the next parse.
class ManifestErrorTest : public ResourceTest, public testing::WithParamInterface<ManifestError> {};

TEST_P(ManifestErrorTest, NamesTheLineAndTheFile) {
  WriteManifest(GetParam().mSections);
  ResourceManager manager(nullptr);
  EXPECT_FALSE(Parse(manager));
  EXPECT_TRUE(manager.HadError());
  EXPECT_EQ(manager.GetErrorText(), std::string(GetParam().mText) + " on Line " + std::to_string(GetParam().mLine) +
                                        " in File 'data/resources.xml'");
}

// The sections start on line 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestErrorTest,
    testing::Values(
        ManifestError{"<Resources id='G'>\n<Image id='a' path='x.png'/>\n<Image id='a' path='y.png'/>\n</Resources>\n",
                      "Resource already defined.", 5},
        ManifestError{"<Resources id='G'>\n<Image path='x.png' anim='bounce'/>\n</Resources>\n",
                      "Invalid animation type.", 4},
        ManifestError{"<Resources id='G'>\n<Image path='x.png'><Image path='y.png'/></Image>\n</Resources>\n",
                      "Unexpected element found.", 4},
        ManifestError{"<Resources id='G'>\n<Image path='x.png'/>\nstray\n</Resources>\n",
                      "Element Not Expected 'stray'", 6},  // a text ends at the next tag
        ManifestError{"stray\n<Resources id='G'/>\n", "Element Not Expected 'stray'", 4},
        ManifestError{"<Resources>\n</Resources>\n", "No id specified.", 3},
        ManifestError{"<Section id='G'/>\n", "Invalid Section 'Section'", 3},
        ManifestError{"<Resources id='G'>\n<Music path='a.ogg'/>\n</Resources>\n", "Invalid Section 'Music'", 4},
        ManifestError{"<Resources id='G'>\n<Image id='a'/>\n</Resources>\n", "No path specified.", 4},
        ManifestError{"<Resources id='G'>\n<Font path='!sys:DejaVu Sans'/>\n</Resources>\n", "SysFont needs point size",
                      4},
        ManifestError{"<Resources id='G'>\n<Font path='!sys:DejaVu Sans' size='0'/>\n</Resources>\n",
                      "SysFont needs point size", 4},
        ManifestError{"<Resources id='G'>\n<Image path='../secret.png'/>\n</Resources>\n",
                      "Path outside the data: ../secret.png", 4},
        ManifestError{"<Resources id='G'>\n<SetDefaults path='/etc'/>\n<Image path='passwd'/>\n</Resources>\n",
                      "Path outside the data: /etc/passwd", 5},
        ManifestError{"<Resources id='G'>\n<Image path='a.png' alphaimage='..\\..\\a.png'/>\n</Resources>\n",
                      "Path outside the data: ..\\..\\a.png", 4}));

TEST_F(ManifestTest, FailedRecordLeavesTheRecordsBeforeIt) {
  WriteManifest(
      "<Resources id='G'>\n"
      "  <Image id='logo' path='!program'/>\n"
      "  <Image id='ball' path='ball.png' anim='bounce'/>\n"
      "</Resources>\n");
  EXPECT_FALSE(Parse(mManager));
  EXPECT_TRUE(mManager.GetImageMap().contains("logo"));
  EXPECT_FALSE(mManager.GetImageMap().contains("ball"));
  // The record that stays is the program's image, which counts here because the group name is
  // empty.
  EXPECT_EQ(mManager.GetNumResources(""), 1);
  // The group's list holds only what the table holds: walking it loads
  // nothing (the program's image is skipped) and touches no freed record.
  EXPECT_TRUE(mManager.LoadResources("G"));
}

TEST_F(ManifestTest, FileErrors) {
  EXPECT_FALSE(mManager.ParseResourcesFile("data/none.xml"));
  // Searching backwards from position 0 can match only at the start, so this compares the
  // beginning and leaves the rest of the message open.
  EXPECT_EQ(mManager.GetErrorText().rfind("Resource file not found: data/none.xml", 0), 0u) << mManager.GetErrorText();

  ResourceManager comments(nullptr);
  // Well-formed markup without an element: the reader has to skip both lines and report the absent
  // root tag at the end of the file.
  mDir.write("comments.xml", "<!-- nothing -->\n<?xml-stylesheet x?>\n");
  EXPECT_FALSE(comments.ParseResourcesFile("comments.xml"));
  EXPECT_EQ(comments.GetErrorText().rfind("Expecting ResourceManifest tag", 0), 0u) << comments.GetErrorText();

  // An error stays until a load clears it: a later good file still fails.
  WriteManifest("<Resources id='G'/>\n");
  EXPECT_FALSE(comments.ParseResourcesFile(mManifest));
  // Loading clears the old error first. The group has no records, so nothing can fail and the text
  // ends up empty.
  EXPECT_TRUE(comments.LoadResources("G"));
  EXPECT_EQ(comments.GetErrorText(), "");
}

TEST_F(ManifestTest, RecordsAccumulateOverFiles) {
  WriteManifest("<Resources id='G'><Image id='a' path='a.png'/></Resources>\n");
  ASSERT_TRUE(Parse(mManager));
  // Written directly, without the quote replacement of WriteManifest, so the double quotes are
  // needed here.
  mDir.write("data/resources_en.xml",
             "<ResourceManifest><Resources id=\"g\"><Image id=\"b\" path=\"b.png\"/></Resources></ResourceManifest>");
  ASSERT_TRUE(mManager.ParseResourcesFile("data/resources_en.xml"));
  EXPECT_EQ(mManager.GetNumResources("G"), 1);
  EXPECT_EQ(mManager.GetNumResources("g"), 1);
  // Parsing the first file again fails on id 'a': a repeated id is an error across files too, not
  // a replacement.
  EXPECT_FALSE(Parse(mManager));
  EXPECT_EQ(mManager.GetErrorText().rfind("Resource already defined.", 0), 0u);
}

}  // namespace
}  // namespace Lark
