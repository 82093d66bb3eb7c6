/*
 * Loads small font descriptors from a temporary folder and checks the layers they build and the
 * errors they raise. Errors are collected as popups by a recorder that takes the place of the
 * application, and images are supplied by a loader that notes the paths requested. The load call
 * itself still succeeds when a command fails; whether the descriptor was accepted is told by the
 * separate loaded flag.
 */
#include "framework/graphics/fonts/font_data.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "framework/graphics/fonts/font_test_support.h"
#include "framework/graphics/image.h"

namespace Lark {
namespace {

// A descriptor with an image of 100 x 20 for every path.
class FontDataTest : public ::testing::Test {
 protected:
  // Expects the call to succeed and returns the loaded flag, which is false after a command error
  // in most tests below.
  bool Load(const std::string& text) {
    const std::string path = mFolder.Write("font.txt", text);
    EXPECT_TRUE(mData.Load(&mApp, path));
    return mData.mLoaded;
  }
  // The error text of each popup, without the prefix line.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& popup : mApp.mPopups) {
      // The error stands between the first line break and " on Line ", so both must be present in
      // the popup.
      const auto start = popup.find("\r\n") + 2;
      errors.push_back(popup.substr(start, popup.find(" on Line ") - start));
    }
    return errors;
  }
  // The map is keyed by upper-case names whatever the descriptor wrote, and a name that is absent
  // throws.
  FontLayer& Layer(const wchar_t* name) { return *mData.mLayerMap.at(name); }

  test::TempFolder mFolder;
  test::PopupRecorder mApp;
  test::BlankImageLoader mLoader{100, 20};
  // Declared last and so destroyed first, while the recorder and the loader still exist.
  FontData mData;
};

TEST_F(FontDataTest, DuplicateLayerIsReportedAndLoadingGoesOn) {
  EXPECT_TRUE(Load("CreateLayer Main;\ncreatelayer MAIN;\nLayerSetAscent main 7;"));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Layer Already Exists"}));
  EXPECT_NE(mApp.mPopups[0].find(" on Line 2:\r\n\r\ncreatelayer MAIN"), std::string::npos);
  // The refused layer remains in the list, but the name keeps pointing to the first one, which
  // therefore receives the ascent of 7.
  ASSERT_EQ(mData.mLayers.size(), 2u);
  EXPECT_EQ(&Layer(L"MAIN"), &mData.mLayers.front());
  EXPECT_EQ(mData.mLayers.front().mAscent, 7);
}

TEST_F(FontDataTest, ImageMapBounds) {
  EXPECT_TRUE(
      Load("CreateLayer M; LayerSetImage M 'glyphs.png'; LayerSetDefaultHeight M 99;\n"
           "LayerSetCharOffsets M ('A') ((0, 3));\n"
           "LayerSetImageMap M ('A', 'B') ((0, 0, 10, 12), (90, 10, 10, 10));"));
  // This rectangle ends exactly at the image's corner, 90 + 10 = 100 and 10 + 10 = 20, which is
  // still inside.
  EXPECT_EQ(Layer(L"M").GetCharData(L'B').mImageRect.mX, 90);
  // Setting the map replaces the 99 with the tallest character: A has height 12 plus offset 3,
  // which is 15, against 10 for B. The offsets must be set before the map to count.
  EXPECT_EQ(Layer(L"M").mDefaultHeight, 15);
  EXPECT_EQ(mLoader.mPaths, (std::vector<std::string>{(mFolder.mPath / "glyphs.png").string()}));
}

TEST_F(FontDataTest, ImageMapErrors) {
  // The first rectangle ends at 91 + 10 = 101, one pixel too far. A rectangle of three numbers is
  // a type error, not a bounds error.
  const struct {
    const char* map;
    const char* error;
  } cases[] = {
      {"LayerSetImageMap M ('A') ((91, 0, 10, 10));", "Image rectangle out of bounds"},
      {"LayerSetImageMap M ('A') ((0, 0, -1, 10));", "Image rectangle out of bounds"},
      {"LayerSetImageMap M ('A') ((0, 0, 2147483647, 10));", "Image rectangle out of bounds"},
      {"LayerSetImageMap M ('A') ((0, 0, 10));", "Invalid Paramater Type"},
      {"LayerSetImageMap M ('A', 'B') ((0, 0, 10, 10));", "List Size Mismatch"},
  };
  for (const auto& c : cases) {
    // A new object and recorder for each case keep layers and popups from carrying over.
    FontData data;
    test::PopupRecorder app;
    ASSERT_TRUE(data.Load(&app, mFolder.Write("f.txt", std::string("CreateLayer M; LayerSetImage M x; ") + c.map)));
    EXPECT_FALSE(data.mLoaded);
    ASSERT_EQ(app.mPopups.size(), 1u) << c.map;
    EXPECT_NE(app.mPopups[0].find(c.error), std::string::npos) << c.map;
  }
  EXPECT_FALSE(Load("CreateLayer M; LayerSetImageMap M ('A') ((0, 0, 1, 1));"));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Layer image not set"}));
}

TEST_F(FontDataTest, ImagePathsStayInsideTheDataFolder) {
  // The third name goes down one folder and up two, so it leaves the data folder although it
  // starts inside. All four end in the same error as an image that cannot be loaded.
  for (const char* name : {"'..\\\\secret.png'", "'/etc/passwd'", "'a/../../b.png'", "missing"}) {
    FontData data;
    test::PopupRecorder app;
    ASSERT_TRUE(data.Load(&app, mFolder.Write("f.txt", std::string("CreateLayer M; LayerSetImage M ") + name + ";")));
    EXPECT_FALSE(data.mLoaded) << name;
    EXPECT_NE(app.mPopups.at(0).find("Failed to Load Image"), std::string::npos) << name;
  }
  EXPECT_TRUE(Load("CreateLayer A; CreateLayer B; LayerSetImage A 'sub\\\\g.png'; LayerSetImage B 'sub/g.png';"));
  // Both spellings of the separator lead to one shared image.
  EXPECT_EQ(Layer(L"A").mImage, Layer(L"B").mImage);
  EXPECT_EQ(mLoader.mPaths.back(), (mFolder.mPath / "sub/g.png").string());
}

TEST_F(FontDataTest, LayerValues) {
  EXPECT_TRUE(
      Load("CreateLayer M; LayerSetColorMult M (1, 0.5, 0, 1); LayerSetColorAdd M (0, 0, 0, 0.2);\n"
           "LayerSetCharWidths M ('A', 'B') (5, 6); LayerSetKerningPairs M ('AB', 'AV') (200, -2);\n"
           "LayerSetCharOrders M ('B') (3); LayerPointRange M 10 -1; LayerRequireTags M ('bold');\n"
           "CreateLayerFrom Copy M; Define Two 2; LayerSetDrawMode M 1;"));
  const FontLayer& layer = Layer(L"M");
  // Fractions are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so 127.
  EXPECT_EQ(layer.mColorMult.ToInt(), Color(255, 127, 0, 255).ToInt());
  EXPECT_EQ(layer.mColorAdd.mAlpha, 51);
  EXPECT_EQ(FindCharData(layer, L'B')->mWidth, 6);
  // Kerning is kept with the first character, keyed by the second, and wraps as a signed byte: 200
  // - 256 = -56.
  EXPECT_EQ(FindCharData(layer, L'A')->mKerning.at(L'B'), -56);
  EXPECT_EQ(FindCharData(layer, L'A')->mKerning.at(L'V'), -2);
  EXPECT_EQ(layer.mDrawMode, 1);
  EXPECT_EQ(layer.mRequireTags, (std::vector<std::wstring>{L"BOLD"}));
  const FontLayer& copy = Layer(L"COPY");
  EXPECT_EQ(FindCharData(copy, L'B')->mOrder, 3);
  // The copy has its own character data, so later changes to one layer leave the other alone.
  EXPECT_NE(&FindCharData(copy, L'B')->mKerning, &FindCharData(layer, L'B')->mKerning);
  EXPECT_EQ(copy.mMinPointSize, 10);
  // The draw mode was set on the original after copying, so the copy still has the initial -1.
  EXPECT_EQ(copy.mDrawMode, -1);
}

TEST_F(FontDataTest, CommandErrors) {
  // Numbers must be written out: neither a quoted '12' nor a define holding 12 is taken as a point
  // size.
  const struct {
    const char* command;
    const char* error;
  } cases[] = {
      {"LayerSetDrawMode M 2;", "Invalid Paramater Type"},
      {"LayerSetDrawMode M -1;", "Invalid Paramater Type"},
      {"SetDefaultPointSize '12';", "Invalid Paramater Type"},
      {"Define N 12; SetDefaultPointSize N;", "Invalid Paramater Type"},
      {"Define 1x 2;", "Invalid Paramater Type"},
      {"LayerSetAscent M;", "Invalid Number of Parameters"},
      {"Frobnicate M;", "Unknown Command"},
      {"LayerSetAscent Nope 1;", "Undefined Layer"},
      {"LayerSetCharWidths M ('A', 'BC', 'D') (1, 2, 3);", "Invalid Paramater Type"},
      {"LayerSetCharWidths M ('A') (1, 2);", "List Size Mismatch"},
      {"LayerSetColorMult M (1, 1, 1);", "Invalid Paramater Type"},
  };
  for (const auto& c : cases) {
    FontData data;
    test::PopupRecorder app;
    ASSERT_TRUE(data.Load(&app, mFolder.Write("f.txt", std::string("CreateLayer M; ") + c.command)));
    EXPECT_FALSE(data.mLoaded) << c.command;
    ASSERT_FALSE(app.mPopups.empty()) << c.command;
    EXPECT_NE(app.mPopups[0].find(c.error), std::string::npos) << c.command << ": " << app.mPopups[0];
  }
}

TEST_F(FontDataTest, PartialListsAndKerningWithoutPage) {
  EXPECT_FALSE(Load("CreateLayer M; LayerSetCharWidths M ('A', 'BC', 'D') (1, 2, 3);"));
  // The bad entry in the middle fails the command, yet the entries on either side of it are
  // applied.
  EXPECT_EQ(FindCharData(Layer(L"M"), L'D')->mWidth, 3);
  FontData data;
  ASSERT_TRUE(data.Load(&mApp, mFolder.Write("k.txt", "CreateLayer M; LayerSetKerningPairs M ('AB') (1);")));
  EXPECT_TRUE(data.mLoaded);
  // A kerning pair for a character without data is accepted but creates nothing.
  EXPECT_EQ(FindCharData(*data.mLayerMap.at(L"M"), L'A'), nullptr);
  EXPECT_FALSE(data.Load(&mApp, "other"));
}

TEST_F(FontDataTest, HorzSpanRectList) {
  EXPECT_TRUE(Load("CreateHorzSpanRectList Spans (0, 10, 99, 20) (5, 7);"));
  // Each width makes one rectangle, starting where the last ended: x is 0, then 0 + 5. Top and
  // height come from the first list, and its 99 gives way to the widths.
  EXPECT_EQ(DescParserW::ElementToText(*mData.FindDefine(L"spans")), L"((0, 10, 5, 20), (5, 10, 7, 20))");
}

}  // namespace
}  // namespace Lark
