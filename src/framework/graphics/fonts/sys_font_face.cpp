/*
 * Finds an installed font file through fontconfig and reads it with FreeType. Open() does the
 * lookup, starts a FreeType library for this object alone, and stores the line and underline
 * metrics in whole pixels. The measuring and rendering methods then load one character at a time
 * into the face's single glyph slot, so each load replaces the one before, even in const methods.
 * A null mFace marks the unopened state, in which they return 0 or false or draw nothing.
 */
#include "framework/graphics/fonts/sys_font_face.h"

#include <algorithm>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "framework/graphics/image_log.h"

namespace Lark {
namespace {

FT_Face Face(void* face) { return static_cast<FT_Face>(face); }

// FreeType gives these values in 64ths of a pixel. Adding 32 rounds to the nearest: 100 becomes
// 132 >> 6 = 2, and 95 becomes 127 >> 6 = 1.
int Pixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

// The file and face index fontconfig matches for the request.
bool FindFontFile(const std::string& faceName, bool bold, bool italic, std::string& file, int& index) {
  // A configuration of its own, destroyed after the lookup: fontconfig's
  // process-wide default one is never released.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions must come before FcFontMatch(), which expects a pattern with the configured
  // aliases and the defaults filled in.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  bool found = false;
  if (match != nullptr) {
    FcChar8* path = nullptr;
    found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr;
    // The path belongs to match, so it is copied before match is destroyed.
    if (found) file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    FcPatternDestroy(match);
  }
  FcConfigDestroy(config);
  return found;
}

}  // namespace

SysFontFace::~SysFontFace() {
  // The face goes first, because closing the library also frees the faces still open in it.
  if (mFace != nullptr) FT_Done_Face(Face(mFace));
  if (mLibrary != nullptr) FT_Done_FreeType(static_cast<FT_Library>(mLibrary));
}

bool SysFontFace::Open(const std::string& faceName, int pixelHeight, bool bold, bool italic, bool underline) {
  if (mFace != nullptr) FT_Done_Face(Face(mFace));
  if (mLibrary != nullptr) FT_Done_FreeType(static_cast<FT_Library>(mLibrary));
  // Cleared before anything can fail, so that the destructor does not free the old handles a
  // second time.
  mFace = mLibrary = nullptr;
  mAscent = mHeight = 0;
  std::string file;
  int index = 0;
  if (!FindFontFile(faceName, bold, italic, file, index)) {
    image_error_log.message() << "no installed font matches \"" << faceName << "\"";
    return false;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    image_error_log.message() << "FreeType cannot start";
    return false;
  }
  // Stored at once, so that the destructor or the next Open() releases the library when a later
  // step fails.
  mLibrary = library;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), index, &face) != 0) {
    image_error_log.message() << "cannot open font file " << file;
    return false;
  }
  mFace = face;
  // A width of 0 means the same as the height. Heights below 1 are raised to 1.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1, pixelHeight))) != 0) {
    image_error_log.message() << "font " << file << " has no size " << pixelHeight;
    // Without a size the face cannot measure, so it is closed and IsOpen() stays false.
    FT_Done_Face(face);
    mFace = nullptr;
    return false;
  }
  const FT_Size_Metrics& metrics = face->size->metrics;
  mAscent = Pixels(metrics.ascender);
  // The descender is negative below the baseline: 15 and -4 give a height of 19.
  mHeight = Pixels(metrics.ascender) - Pixels(metrics.descender);
  mUnderline = underline;
  // The position is in font units with up as positive, so it is scaled and then negated. At 16
  // pixels and 2048 units per em, -300 scales to -150 64ths, rounds to -2 and is stored as 2. The
  // thickness is at least 1, so a thin line does not vanish at small sizes.
  mUnderlinePosition = -Pixels(FT_MulFix(face->underline_position, metrics.y_scale));
  mUnderlineThickness = std::max(1, Pixels(FT_MulFix(face->underline_thickness, metrics.y_scale)));
  return true;
}

int SysFontFace::Advance(wchar_t c) const {
  // A character the face lacks loads the face's missing-glyph shape, so it still has that shape's
  // advance. Only a failed load gives 0.
  if (mFace == nullptr || FT_Load_Char(Face(mFace), static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) != 0) return 0;
  return Pixels(Face(mFace)->glyph->advance.x);
}

bool SysFontFace::HasChar(wchar_t c) const {
  // wchar_t is signed on some platforms, hence the test for negative codes. Glyph index 0 means
  // that the face has no glyph for the character.
  return mFace != nullptr && c >= 0 && FT_Get_Char_Index(Face(mFace), static_cast<FT_ULong>(c)) != 0;
}

void SysFontFace::Render(wchar_t c, std::uint32_t* pixels, int width, int penX, int baseline, int cellX, int cellY,
                         int cellWidth, int cellHeight) const {
  if (mFace == nullptr || FT_Load_Char(Face(mFace), static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) return;
  const FT_GlyphSlot glyph = Face(mFace)->glyph;
  const auto put = [&](int x, int y, unsigned coverage) {
    // Cutting at the cell keeps a wide glyph or a low underline out of the neighbouring
    // characters' cells, and keeps the writes within the buffer as long as the cell lies inside
    // it.
    if (x < cellX || y < cellY || x >= cellX + cellWidth || y >= cellY + cellHeight) return;
    std::uint32_t& pixel =
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    // The larger coverage wins where the glyph and its underline overlap: 200 under 255 gives 255,
    // and neither weakens the other.
    const std::uint32_t alpha = std::max(pixel >> 24, static_cast<std::uint32_t>(coverage));
    pixel = alpha << 24 | 0xFFFFFF;
  };
  const FT_Bitmap& bitmap = glyph->bitmap;
  if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      // pitch is signed and can differ from the width, so rows are reached through it.
      const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        // bitmap_top counts upwards from the baseline: with baseline 20 and bitmap_top 12, the
        // first row lands at y 8.
        put(penX + glyph->bitmap_left + static_cast<int>(column), baseline - glyph->bitmap_top + static_cast<int>(row),
            line[column]);
      }
    }
  }
  if (mUnderline) {
    const int advance = Pixels(glyph->advance.x);
    for (int row = 0; row < mUnderlineThickness; ++row) {
      // Spans the whole advance, so that the underlines of adjacent characters meet.
      for (int x = 0; x < advance; ++x) put(penX + x, baseline + mUnderlinePosition + row, 255);
    }
  }
}

}  // namespace Lark
