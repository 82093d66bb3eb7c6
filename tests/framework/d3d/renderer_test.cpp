/*
 * Draws through Graphics onto a Direct3D screen or render target, reads the pixels back and
 * compares them with worked-out values or with the software renderer's. Open comes first, since it
 * supplies the mD3D that the rest of a test uses. Drawing sits in a block of its own, so that the
 * Graphics object is gone before the pixels are read. Tests that pass old_hardware get pictures
 * cut into several textures, whose seams must not show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "d3d/device.h"
#include "framework/d3d/cursor_drawer.h"
#include "framework/d3d/d3d_screen_image.h"
#include "framework/d3d/rt_image.h"
#include "framework/d3d/texture_limits.h"
#include "framework/d3d/texture_pieces.h"
#include "framework/graphics/graphics.h"
#include "platform/d3d9/device.h"
#include "renderer_fixture.h"

namespace Lark {
namespace {

using test::MakeImage;
using test::RendererTest;

constexpr nurax::platform::TextureLimits old_hardware{true, 2048, 2048, 8};

// A smooth opaque picture: neighbours differ by at most 2 per channel.
std::uint32_t Gradient(int x, int y) {
  // Red follows x and green follows y, both from 40 to 239, with blue fixed at 0x80: (3, 5) gives
  // 0xFF2B2D80. No pixel comes out black, which the comparison with the software path relies on.
  return 0xFF000000u | static_cast<std::uint32_t>((40 + x % 200) << 16) |
         static_cast<std::uint32_t>((40 + y % 200) << 8) | 0x80u;
}

// The gradient with its top-left pixel transparent, which keeps its
// textures in 32 bits.
std::uint32_t GradientWithHole(int x, int y) { return x == 0 && y == 0 ? 0u : Gradient(x, y); }

// Compares blue, green and red in turn; the loop stops before bit 24, so a difference in the alpha
// byte does not count.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

TEST_F(RendererTest, OpensWithAPaceEvenWithoutARefreshRate) {
  Open();
  EXPECT_GT(mD3D->mRefreshRate, 0);
  EXPECT_EQ(mD3D->mFramePeriod, 1000 / mD3D->mRefreshRate);
  EXPECT_EQ(mD3D->mPresentationRect, Rect(0, 0, 800, 600));
  EXPECT_EQ(mApp->GetD3DInterface(), mD3D);
}

// A 5-pixel rectangle at 10 covers 10 to 14. Scanning 8 to 16 adds two pixels on every side, so a
// shifted or oversized fill fails too.
TEST_F(RendererTest, FillRectCoversExactlyItsPixels) {
  Open();
  {
    Graphics graphics(mD3D->GetScreenImage());
    graphics.SetColor(Color(255, 0, 0));
    graphics.FillRect(10, 10, 5, 5);
  }
  int w = 0;
  int h = 0;
  const auto pixels = ReadTarget(w, h);
  for (int y = 8; y < 17; ++y) {
    for (int x = 8; x < 17; ++x) {
      const bool inside = x >= 10 && x <= 14 && y >= 10 && y <= 14;
      EXPECT_EQ(Pixel(pixels, w, x, y), inside ? 0xFF0000u : 0u) << x << "," << y;
    }
  }
  EXPECT_TRUE(mD3D->Flush());
}

TEST_F(RendererTest, OldHardwareCutsPicturesIntoPowerOfTwoPieces) {
  Open(800, 600, old_hardware);
  ASSERT_TRUE(GetTextureLimits().mPowerOfTwo);
  auto image = MakeImage(800, 600, Gradient);
  ASSERT_TRUE(D3DTextureData::GetOrCreate(mD3D, image.get()));
  const D3DTextureData& data = *D3DTextureData::Of(image.get());
  // 800 / 256 = 3.125 and 600 / 64 = 9.375 give 4 columns and 10 rows, and the same quotients are
  // the U and V extents. The last column holds 800 - 768 = 32 pixels; the last row holds 600 - 576
  // = 24, padded to 32.
  EXPECT_EQ(data.mPieceWidth, 256);
  EXPECT_EQ(data.mPieceHeight, 64);
  EXPECT_EQ(data.mColumns, 4);
  EXPECT_EQ(data.mRows, 10);
  const D3DTextureData& grid = data;
  EXPECT_EQ(const_cast<D3DTextureData&>(grid).Piece(3, 0).mWidth, 32);
  EXPECT_EQ(const_cast<D3DTextureData&>(grid).Piece(0, 9).mHeight, 32);
  EXPECT_EQ(const_cast<D3DTextureData&>(grid).Piece(3, 9).mWidth, 32);
  EXPECT_FLOAT_EQ(data.mUExtent, 3.125f);
  EXPECT_FLOAT_EQ(data.mVExtent, 9.375f);
  EXPECT_EQ(data.mFormat, D3DTextureData::format_r5g6b5);
  EXPECT_TRUE(mD3D->HasTextureImage(image.get()));

  auto translucent = MakeImage(64, 64, [](int x, int) { return x == 0 ? 0u : 0xFFFFFFFFu; });
  ASSERT_TRUE(D3DTextureData::GetOrCreate(mD3D, translucent.get()));
  EXPECT_EQ(D3DTextureData::Of(translucent.get())->mFormat, D3DTextureData::format_a8r8g8b8);
  EXPECT_EQ(D3DTextureData::Of(translucent.get())->mPieces.size(), 1u);
}

TEST_F(RendererTest, PointBlitAcrossCellsReproducesTheSource) {
  Open(800, 600, old_hardware);
  // One transparent pixel keeps the textures in 32 bits.
  auto image = MakeImage(300, 100, [](int x, int y) {
    if (x == 0 && y == 0) return 0u;
    // Red moves by 7 from column to column and green by 3 from row to row, so a piece placed one
    // pixel off shows.
    return 0xFF000000u | static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 | static_cast<std::uint32_t>(y * 3) << 8;
  });
  {
    Graphics graphics(mD3D->GetScreenImage());
    graphics.DrawImage(image.get(), 20, 30);
  }
  ASSERT_GT(D3DTextureData::Of(image.get())->mColumns, 1);
  int w = 0;
  int h = 0;
  const auto pixels = ReadTarget(w, h);
  auto* source = image->GetBits();
  for (int y = 0; y < 100; ++y) {
    for (int x = y == 0 ? 1 : 0; x < 300; ++x) {
      ASSERT_EQ(Pixel(pixels, w, 20 + x, 30 + y), source[y * 300 + x] & 0xFFFFFF) << x << "," << y;
    }
  }
}

// Rotated and stretched blits land within 2 per channel of the software
// path, away from the picture's edges (within 3 where the software path's
// own rounding adds to it).
TEST_F(RendererTest, TransformedBlitsMatchTheSoftwarePath) {
  Open();
  auto image = MakeImage(120, 90, GradientWithHole);
  const auto compare = [&](const char* name, auto&& draw) {
    MemoryImage software;
    software.Create(800, 600);
    // Opaque black matches the fill the screen gets below. The bits are written directly, so
    // BitsChanged has to follow.
    std::fill_n(software.GetBits(), 800 * 600, 0xFF000000u);
    software.BitsChanged();
    {
      Graphics graphics(&software);
      draw(graphics);
    }
    {
      Graphics screen(mD3D->GetScreenImage());
      screen.SetColor(Color(0, 0, 0));
      screen.FillRect(0, 0, 800, 600);
      draw(screen);
    }
    int w = 0;
    int h = 0;
    const auto pixels = ReadTarget(w, h);
    const std::uint32_t* expected = software.GetBits();
    int compared = 0;
    int loose = 0;  // beyond 2
    int bad = 0;    // beyond 3
    for (int y = 2; y < 598; ++y) {
      for (int x = 2; x < 798; ++x) {
        // A pixel counts only when its 5 x 5 neighbourhood in the software picture has no black,
        // which leaves out the background, the blended edges and the transparent corner. The loops
        // start at 2 and end at 597 and 797 to keep that neighbourhood inside the picture.
        bool interior = true;
        for (int dy = -2; dy <= 2 && interior; ++dy) {
          for (int dx = -2; dx <= 2 && interior; ++dx) {
            interior = (expected[(y + dy) * 800 + x + dx] & 0xFFFFFF) != 0;
          }
        }
        if (!interior) continue;
        ++compared;
        if (!Near(expected[y * 800 + x], Pixel(pixels, w, x, y), 2)) ++loose;
        if (!Near(expected[y * 800 + x], Pixel(pixels, w, x, y), 3)) ++bad;
      }
    }
    EXPECT_GT(compared, 1000) << name;
    // The software filter itself comes out up to 2 low (a constant 0x80
    // channel gives 0x7E), so a few pixels land 3 apart.
    EXPECT_EQ(bad, 0) << name << ": " << bad << " of " << compared;
    // Fewer than one pixel in ten may be beyond 2: of 20,000 compared, at most 1,999.
    EXPECT_LT(loose * 10, compared) << name << ": " << loose << " of " << compared;
    mD3D->Flush();
  };
  compare("rotated", [&](Graphics& g) { g.DrawImageRotatedF(image.get(), 300.0f, 200.0f, 0.5); });
  compare("stretched", [&](Graphics& g) { g.DrawImage(image.get(), 100, 100, 250, 180); });
}

TEST_F(RendererTest, RenderTargetPassesStartTransparentAndKeepTheLargerAlpha) {
  Open();
  RTImage target(mD3D);
  target.Create(64, 32);
  ASSERT_TRUE(target.is_valid());
  EXPECT_EQ(mD3D->GetRTImageCount(), 1u);
  {
    Graphics graphics(&target);
    graphics.SetColor(Color(0, 0, 255, 200));
    graphics.FillRect(0, 0, 10, 10);
    graphics.SetColor(Color(255, 0, 0, 100));
    graphics.FillRect(0, 0, 5, 5);
  }
  // The target holds colours multiplied by alpha, so red at alpha 100 adds 100. Alpha takes the
  // larger value, where ordinary blending would give 100 + 200 * 155 / 255, about 222.
  const Color blended = target.get_pixel(2, 2);
  EXPECT_EQ(blended.mAlpha, 200);  // MAX of 200 and 100
  EXPECT_NEAR(blended.mRed, 100, 2);
  EXPECT_EQ(target.get_pixel(8, 8), Color(0, 0, 200, 200));
  EXPECT_EQ(target.get_pixel(20, 20), Color(0, 0, 0, 0));
  {
    Graphics graphics(&target);
    graphics.SetColor(Color(0, 255, 0));
    graphics.FillRect(30, 0, 2, 2);
  }
  EXPECT_EQ(target.get_pixel(8, 8), Color(0, 0, 0, 0));  // the second pass started afresh
  EXPECT_EQ(target.GetBits()[30] | 0u, 0xFF00FF00u);
  mD3D->Flush();
}

// A screen of nearly the picture's shape gets bars too: stretched, 5:4
// turns round balls into ovals.
TEST_F(RendererTest, NearlyMatchingScreenKeepsThePicturesShape) {
  // The smaller of 1280 / 800 = 1.6 and 1024 / 600 = 1.71 sets the scale, giving 1280 x 960; the
  // 64 rows left over make two bars of 32.
  Open(1280, 1024);
  EXPECT_EQ(mD3D->mPresentationRect, Rect(0, 32, 1280, 960));
}

TEST_F(RendererTest, WideWindowLetterboxesTheLogicalPicture) {
  Open(1920, 1080);
  // 1080 / 600 = 1.8 gives a width of 1440, and half of the remaining 480 columns is the left
  // offset of 240.
  EXPECT_EQ(mD3D->mPresentationRect, Rect(240, 0, 1440, 1080));
  {
    Graphics graphics(mD3D->GetScreenImage());
    graphics.SetColor(Color(255, 255, 255));
    graphics.FillRect(0, 0, 800, 600);
  }
  ASSERT_NE(mD3D->GetD3dScreenImage()->mOffscreenTexture, nullptr);
  // Flush copies the picture into the back buffer, presents and clears the bars.
  mD3D->Flush();
  {
    Graphics graphics(mD3D->GetScreenImage());
    graphics.SetColor(Color(255, 255, 255));
    graphics.FillRect(0, 0, 800, 600);
  }
  // Copies the picture into the back buffer without the present and clear that Flush adds, so bars
  // and picture can be read together. The width of 1920 checked below confirms that the back
  // buffer was read.
  mD3D->GetD3dScreenImage()->PresentOffscreen();
  int w = 0;
  int h = 0;
  const auto pixels = ReadTarget(w, h);
  ASSERT_EQ(w, 1920);
  EXPECT_EQ(Pixel(pixels, w, 100, 500), 0u);
  EXPECT_EQ(Pixel(pixels, w, 1800, 500), 0u);
  EXPECT_EQ(Pixel(pixels, w, 241, 1), 0xFFFFFFu);
  EXPECT_EQ(Pixel(pixels, w, 1678, 1078), 0xFFFFFFu);
  mD3D->Flush();
}

// On a larger screen of the picture's shape the stretched picture covers the
// whole back buffer: the present leaves it there rather than clearing it.
TEST_F(RendererTest, LargerScreenOfThePicturesShapeIsCoveredByTheStretchedPicture) {
  Open(1024, 768);
  EXPECT_EQ(mD3D->mPresentationRect, Rect(0, 0, 1024, 768));
  {
    Graphics graphics(mD3D->GetScreenImage());
    graphics.SetColor(Color(255, 255, 255));
    graphics.FillRect(0, 0, 800, 600);
    graphics.SetColor(Color(255, 0, 0));
    // At a scale of 1.28 this lands on columns 0 to 127 and rows 640 to 767, so a picture copied
    // upside down would show white at (2, 765).
    graphics.FillRect(0, 500, 100, 100);
  }
  ASSERT_NE(mD3D->GetD3dScreenImage()->mOffscreenTexture, nullptr);
  mD3D->Flush();
  int w = 0;
  int h = 0;
  const auto pixels = ReadTarget(w, h);
  ASSERT_EQ(w, 1024);
  EXPECT_EQ(Pixel(pixels, w, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel(pixels, w, 1023, 767), 0xFFFFFFu);
  EXPECT_EQ(Pixel(pixels, w, 2, 765), 0xFF0000u);  // the picture's bottom left, right way up
}

TEST_F(RendererTest, PremultipliedWhiteAddsTheSourceUnscaled) {
  Open();
  RTImage source(mD3D);
  source.Create(8, 8);
  {
    Graphics graphics(&source);
    graphics.SetColor(Color(255, 0, 0, 128));
    graphics.FillRect(0, 0, 8, 8);
  }
  const auto drawnRed = [&](const Color& tint) {
    {
      Graphics screen(mD3D->GetScreenImage());
      screen.SetColor(Color(0, 0, 0));
      screen.FillRect(0, 0, 20, 20);
      screen.SetColorizeImages(true);
      screen.SetColor(tint);
      screen.DrawImage(&source, 0, 0);
    }
    int w = 0;
    int h = 0;
    const auto pixels = ReadTarget(w, h);
    return static_cast<int>(Pixel(pixels, w, 4, 4) >> 16);
  };
  // The source holds red 128 at alpha 128. Full white adds it as it is; a tint alpha just one
  // lower makes the blend multiply by the source alpha again, 128 * 128 / 255 = 64.
  const int one = drawnRed(Color(255, 255, 255, 255));
  const int scaled = drawnRed(Color(255, 255, 255, 254));
  EXPECT_NEAR(one, 128, 3);
  EXPECT_NEAR(scaled, 64, 3);
  EXPECT_EQ(mD3D->GetDevice()->render_state_val(nurax::platform::D3DRS_SRCBLEND), 5u);
  mD3D->Flush();
}

// Keeps the arguments of the last calls; the -1 defaults show whether Update and Draw were reached
// at all.
class RecordingDrawer : public BaseCursorDrawer {
 public:
  void Update(float seconds) override { mSeconds = seconds; }
  void Draw(Graphics*, int x, int y) override {
    mX = x;
    mY = y;
  }
  float mSeconds = -1;
  int mX = -1;
  int mY = -1;
};

TEST_F(RendererTest, CursorIsCentredOnTheLastStoredPosition) {
  Open();
  auto drawer = boost::shared_ptr<RecordingDrawer>(new RecordingDrawer);
  EXPECT_TRUE(mD3D->SetCursorDrawer(drawer));
  EXPECT_FALSE(mD3D->SetCursorDrawer(drawer));
  mD3D->SetCursorPos(100, 100);
  EXPECT_TRUE(mD3D->Redraw());
  EXPECT_EQ(drawer->mX, 100);
  EXPECT_EQ(drawer->mY, 100);
  EXPECT_GE(drawer->mSeconds, 0.0f);

  // A 32-pixel cursor at 100 starts at 100 - 16 = 84 and ends at 115, so 83 and 116 must stay
  // black. release() hands the image to the boost pointer, which then owns it.
  boost::shared_ptr<Image> cursor(MakeImage(32, 32, [](int, int) { return 0xFF00FF00u; }).release());
  CursorImageDrawer image(cursor);
  {
    Graphics screen(mD3D->GetScreenImage());
    image.Draw(&screen, 100, 100);
  }
  int w = 0;
  int h = 0;
  const auto pixels = ReadTarget(w, h);
  EXPECT_EQ(Pixel(pixels, w, 84, 84), 0x00FF00u);
  EXPECT_EQ(Pixel(pixels, w, 115, 115), 0x00FF00u);
  EXPECT_EQ(Pixel(pixels, w, 83, 84), 0u);
  EXPECT_EQ(Pixel(pixels, w, 116, 115), 0u);
  mD3D->Flush();
}

// 30,000 triangles inside one cell of a several-piece texture: more
// vertices than one batch holds.
TEST_F(RendererTest, ManyTrianglesInOneCellRenderCorrectly) {
  Open(800, 600, old_hardware);
  auto image = MakeImage(800, 600, Gradient);
  std::vector<TriVertex> vertices;
  // 250 x 60 stays inside the first 256 x 64 piece, and its 15,000 squares make the 30,000
  // triangles.
  constexpr int columns = 250;
  constexpr int rows = 60;
  // Direct3D 9 puts pixel centres on whole coordinates. Moving the corners back by half a pixel
  // makes pixel 10, between 9.5 and 10.5, sample u = 10.5 / 800, the middle of texel 10.
  const auto vertex = [](int x, int y) {
    TriVertex v;
    v.x = static_cast<float>(x) - 0.5f;
    v.y = static_cast<float>(y) - 0.5f;
    v.rhw = 1;
    v.u = static_cast<float>(x) / 800.0f;
    v.v = static_cast<float>(y) / 600.0f;
    return v;
  };
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      // Two triangles for each unit square. The first corner is spelled out as a pair because the
      // list takes its element type from it.
      for (const auto& [cx, cy] : {std::pair{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}}) {
        vertices.push_back(vertex(cx, cy));
      }
    }
  }
  ASSERT_EQ(vertices.size(), 90000u);
  {
    Graphics screen(mD3D->GetScreenImage());
    screen.SetLinearBlend(false);
    screen.DrawTrianglesTex(image.get(), vertices.data(), 30000);
  }
  ASSERT_GT(D3DTextureData::Of(image.get())->mColumns, 1);
  int w = 0;
  int h = 0;
  const auto pixels = ReadTarget(w, h);
  int bad = 0;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      // R5G6B5 keeps the top bits of each channel.
      if (!Near(Pixel(pixels, w, x, y), Gradient(x, y) & 0xF8FCF8, 8)) ++bad;
    }
  }
  EXPECT_EQ(bad, 0);
  EXPECT_LE(mD3D->GetDevice()->counters().draw_calls, 10u);
  mD3D->Flush();
}

TEST_F(RendererTest, TexturesComeBackAfterALostDevice) {
  Open(800, 600, old_hardware);
  auto image = MakeImage(300, 200, Gradient);
  const auto frame = [&] {
    {
      Graphics screen(mD3D->GetScreenImage());
      screen.SetColor(Color(30, 60, 90));
      screen.FillRect(0, 0, 800, 600);
      screen.DrawImage(image.get(), 50, 40);
      screen.DrawImageRotatedF(image.get(), 400, 300, 0.3);
    }
    int w = 0;
    int h = 0;
    auto pixels = ReadTarget(w, h);
    mD3D->Flush();
    return pixels;
  };
  const auto before = frame();
  EXPECT_TRUE(mD3D->HasTextureImage(image.get()));
  mD3D->GetDevice()->d3d_device()->SimulateLostDevice(1);
  // Flush counts a frame as empty when the draw count has not moved, so raising it makes this one
  // a drawn frame.
  ++mApp->mDrawCount;
  EXPECT_TRUE(mD3D->Flush());
  EXPECT_EQ(image->mTextureData, nullptr);
  EXPECT_EQ(mD3D->GetTextureImageCount(), 0u);
  const auto after = frame();
  EXPECT_NE(image->mTextureData, nullptr);
  EXPECT_EQ(before, after);
}

TEST_F(RendererTest, FlushWithoutDrawingCountsApart) {
  Open();
  mApp->mDrawCount = 5;
  mD3D->Flush();
  // The first flush has taken note of draw count 5; the next finds it unchanged, so exactly one
  // more empty flush is counted and the draw count stays as it was.
  const int empty = mD3D->mEmptyFlushCount;
  mD3D->Flush();
  EXPECT_EQ(mD3D->mEmptyFlushCount, empty + 1);
  EXPECT_EQ(mApp->mDrawCount, 5);
}

}  // namespace
}  // namespace Lark
