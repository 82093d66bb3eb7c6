/*
 * Builds image fonts from small text descriptors and checks how their layers turn into widths,
 * metrics and draw calls. A test joins descriptor commands into a string, Make writes it to a
 * temporary folder and loads it, and blank images take the place of glyph pictures. Point size,
 * scale and tags change the active layers, which later measurements reflect.
 */
#include "framework/graphics/fonts/image_font.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "framework/graphics/fonts/font_test_support.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_image.h"

namespace Lark {
namespace {

class ImageFontTest : public ::testing::Test {
 protected:
  // Each call writes the same font.txt, so a second font in one test replaces the first one's
  // descriptor on disk.
  std::unique_ptr<ImageFont> Make(const std::string& text) {
    return std::make_unique<ImageFont>(&mApp, mFolder.Write("font.txt", text));
  }
  test::TempFolder mFolder;
  test::PopupRecorder mApp;
  test::BlankImageLoader mLoader{200, 40};
};

// Three glyphs on one row: A covers columns 0 to 9, V 10 to 17 and W 20 to 31, all 20 high with an
// ascent of 16.
constexpr const char* face_layer =
    "CreateLayer Face; LayerSetImage Face img; LayerSetAscent Face 16;\n"
    "LayerSetImageMap Face ('A', 'V', 'W') ((0, 0, 10, 20), (10, 0, 8, 20), (20, 0, 12, 20));\n"
    "LayerSetCharWidths Face ('A', 'V', 'W') (10, 8, 12);\n";

TEST_F(ImageFontTest, PointSizeScalesWidthsMetricsAndGlyphs) {
  auto font = Make(std::string(face_layer) + "SetDefaultPointSize 20; LayerSetPointSize Face 20;");
  ASSERT_TRUE(font->mData->mLoaded) << mApp.mPopups.at(0);
  EXPECT_EQ(font->CharWidth(L'A'), 10);
  EXPECT_EQ(font->mActiveLayers.front().mLayerImage, font->mData->mLayers.front().mImage);
  // 30 over 20 scales by 1.5: width 10 to 15, ascent 16 to 24, height 20 to 30. This needs a
  // scaled copy of the image, where size 20 shared the loaded one.
  font->SetPointSize(30);
  EXPECT_EQ(font->CharWidth(L'A'), 15);
  EXPECT_EQ(font->GetAscent(), 24);
  EXPECT_EQ(font->GetHeight(), 30);
  const ActiveFontLayer& active = font->mActiveLayers.front();
  EXPECT_TRUE(active.mOwnsScaledImage);
  EXPECT_EQ(FindCharRect(active, L'V')->mX, 15);  // codes without glyphs take no room
  EXPECT_EQ(FindCharRect(active, L'A')->mWidth, 15);
  EXPECT_EQ(active.mLayerImage->GetHeight(), 30);
  font->SetPointSize(20);
  font->SetScale(2.0);
  EXPECT_EQ(font->StringWidth(L"AA"), 40);
}

TEST_F(ImageFontTest, KerningAndSpacing) {
  auto font = Make(std::string(face_layer) + "LayerSetKerningPairs Face ('AV') (-2); LayerSetSpacing Face 1;");
  EXPECT_EQ(font->StringWidth(L""), 0);
  // Kerning of -2 and spacing of 1 add up to -1, so the pair is 17 wide and the last letter gets
  // no spacing.
  EXPECT_EQ(font->StringWidth(L"AV"), 10 + 8 - 1);
  EXPECT_EQ(font->CharWidthKern(L'V', L'A'), 8 - 1);
  EXPECT_EQ(font->StringWidthA("AV"), 17);
}

TEST_F(ImageFontTest, MissingPagesMeasureAndDrawSafely) {
  auto font = Make(std::string(face_layer));
  // U+0141 falls back to page 0's 'A'; above U+FFFF nothing is read.
  EXPECT_EQ(font->CharWidth(L'\u0141'), 10);
  EXPECT_EQ(font->CharWidth(static_cast<wchar_t>(0x1F600)), 0);
  EXPECT_EQ(font->CharWidth(static_cast<wchar_t>(-5)), 0);
  auto noPage0 = Make("CreateLayer L; LayerSetCharWidths L ('\u0416') (9);");
  EXPECT_EQ(noPage0->CharWidth(L'A'), 0);
  RecordingImage dest(100, 100);
  Graphics g(&dest);
  // Starting at -1 shows that DrawStringEx sets the width even when it has no glyph to draw.
  int width = -1;
  std::vector<Rect> rects;
  noPage0->DrawStringEx(&g, 0, 0, L"A\U0001F600", Color(), Rect(), &rects, &width);
  EXPECT_EQ(width, 0);
  EXPECT_TRUE(rects.empty());
}

TEST_F(ImageFontTest, AGlyphIsHeldOnlyOnItsOwnPage) {
  // Page 0 holds é (0xE9) and A; page 4 holds Ж only (added to the loaded
  // data: a plain descriptor is read as Latin-1).
  auto font = Make(std::string(face_layer) + "LayerSetCharWidths Face ('\xE9') (9);");
  // Writing through GetCharData gives the layer a page 4, and a page that exists stops the
  // fallback to page 0: U+0436 measures 0 here, while U+05E9, with no page 5, measures as 0xE9.
  font->mData->mLayers.front().GetCharData(L'\u0416').mWidth = 11;
  struct Case {
    wchar_t c;
    bool held;
    int width;  // as measured and drawn
  };
  const Case cases[] = {
      {L'A', true, 10},
      {L'\u00E9', true, 9},
      {L'\u0416', true, 11},
      // Shown as page 0's é: measured so, but not held.
      {L'\u05E9', false, 9},
      // A page held without this letter.
      {L'\u0436', false, 0},
      {L'B', false, 0},
      {static_cast<wchar_t>(0x1F600), false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font->HasGlyph(c.c), c.held) << static_cast<int>(c.c);
    EXPECT_EQ(font->CharWidth(c.c), c.width) << static_cast<int>(c.c);
  }
}

TEST_F(ImageFontTest, TagsChooseLayers) {
  auto font = Make(std::string(face_layer) +
                   "CreateLayer Bold; LayerRequireTags Bold ('bold'); LayerSetCharWidths Bold ('A') (30);\n"
                   "CreateLayer Plain; LayerExcludeTags Plain ('Bold'); LayerPointRange Plain 10 -1;");
  EXPECT_EQ(font->mActiveLayers.size(), 1u);  // Plain needs size 10
  font->SetPointSize(10);
  EXPECT_EQ(font->CharWidth(L'A'), 10);
  EXPECT_EQ(font->mActiveLayers.size(), 2u);
  // Tags compare without regard to case, so adding bold turns on Bold and also shuts out Plain,
  // which excludes 'Bold'; the count stays 2 and the width becomes Bold's 30.
  EXPECT_TRUE(font->AddTag("bold"));
  EXPECT_TRUE(font->HasTag("Bold"));
  EXPECT_FALSE(font->AddTag("BOLD"));
  EXPECT_EQ(font->CharWidth(L'A'), 30);
  EXPECT_EQ(font->mActiveLayers.size(), 2u);  // Face and Bold
  EXPECT_TRUE(font->RemoveTag("BOLD"));
  EXPECT_FALSE(font->RemoveTag("bold"));
  EXPECT_EQ(font->CharWidth(L'A'), 10);
}

TEST_F(ImageFontTest, TwoLayerMetricMerge) {
  auto font = Make(
      "CreateLayer A; LayerSetAscent A 10; LayerSetDefaultHeight A 14; LayerSetAscentPadding A 3;"
      " LayerSetLineSpacingOffset A 1;\n"
      "CreateLayer B; LayerSetAscent B 12; LayerSetDefaultHeight B 11; LayerSetAscentPadding B 2;"
      " LayerSetLineSpacingOffset B 4;\nDefine Greeting (1, 'x y');");
  // Ascent, height and line spacing offset take the larger value of the two layers, the padding
  // the smaller, min(3, 2).
  EXPECT_EQ(font->GetAscent(), 12);
  EXPECT_EQ(font->GetHeight(), 14);
  EXPECT_EQ(font->GetAscentPadding(), 2);
  EXPECT_EQ(font->GetLineSpacingOffset(), 4);
  EXPECT_EQ(font->GetDefine("nothing"), L"");
  EXPECT_EQ(font->GetDefine("greeting"), L"(1, x y)");
  // The duplicate shares mData and counts as a second owner until it is destroyed.
  auto copy = font->Duplicate();
  EXPECT_EQ(font->mData->mRefCount, 2);
  copy.reset();
  EXPECT_EQ(font->mData->mRefCount, 1);
}

TEST_F(ImageFontTest, DrawOrderColoursAndModes) {
  auto font = Make(std::string(face_layer) +
                   "CreateLayerFrom Shadow Face; LayerSetBaseOrder Shadow -1; LayerSetOffset Shadow (2, 2);\n"
                   "LayerSetColorMult Shadow (0, 0, 0, 0.5); LayerSetDrawMode Shadow 1;\n"
                   "LayerSetColorMult Face (1, 0, 0, 1); LayerSetColorAdd Face (0, 0, 0, 0.8);\n"
                   "Define nocolorcharlist ('V');");
  RecordingImage dest(200, 100);
  dest.mFilePath = "dest";
  Graphics g(&dest);
  g.SetDrawMode(0);
  // Empties the log, which already holds the begin_draw entry of g.
  dest.Take();
  std::vector<Rect> rects;
  int width = 0;
  font->DrawStringEx(&g, 5, 30, L"AV", Color(255, 255, 255, 128), Rect(), &rects, &width);
  const std::string img = font->mData->mLayers.front().mImage->mFilePath;
  // With the baseline at 30 and an ascent of 16, Face starts at y 14; Shadow, put first by its
  // order of -1, lies 2 further each way. Face's added alpha, 0.8 of 255 or 204, takes 128 past
  // 255, so it is held at ff. V is in nocolorcharlist: it keeps the white of the call but still
  // gets the layer's alpha.
  EXPECT_EQ(dest.Take(), (std::vector<std::string>{
                             "Blt " + img + " 7,16 (0,0,10,20) 3f000000 1",
                             "Blt " + img + " 17,16 (10,0,8,20) 3fffffff 1",
                             "Blt " + img + " 5,14 (0,0,10,20) ffff0000 0",
                             "Blt " + img + " 15,14 (10,0,8,20) ffffffff 0",
                         }));
  EXPECT_EQ(width, 18);
  EXPECT_EQ(width, font->StringWidth(L"AV"));
  EXPECT_EQ(rects.size(), 4u);
  EXPECT_EQ(g.GetDrawMode(), 0);
  EXPECT_FALSE(g.GetColorizeImages());
}

}  // namespace
}  // namespace Lark
