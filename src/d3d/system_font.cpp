/*
 * Finds an installed font, opens it and draws its characters. open() asks fontconfig for a file,
 * loads it with FreeType at the wanted size and keeps both handles in Faces. extent() and draw()
 * then go through load(), which puts one glyph into the face's single slot, so each call
 * overwrites the glyph of the call before. Measuring and drawing therefore share the synthesised
 * style, and one object cannot be used by two threads at once.
 */
#include "d3d/system_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>

#include "foundation/log/log.h"

namespace nurax::g::d3d {

namespace {

// FreeType's 26.6 fixed point to whole pixels.
std::int32_t pixels(FT_Pos value) { return static_cast<std::int32_t>((value + 32) >> 6); }

// The file and face index fontconfig picks for the style, and whether the
// style has to be synthesised.
struct Match {
  std::string file;
  int index = 0;
  bool embolden = false;
  bool oblique = false;
};

// A configuration of its own for each match, released afterwards: the
// process-wide one would stay until exit.
struct Config {
  FcConfig* config = FcInitLoadConfigAndFonts();
  Config() = default;
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;
  ~Config() {
    if (config != nullptr) FcConfigDestroy(config);
  }
};

bool match_font(const std::string& family, bool bold, bool italic, Match& out) {
  const Config fonts;
  if (fonts.config == nullptr) return false;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must come before FcFontMatch, which needs the configuration's rules and the
  // default values filled into the pattern. It returns the nearest face, so an unknown family
  // usually gives a substitute, not a failure.
  FcConfigSubstitute(fonts.config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(fonts.config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* file = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
  if (found) {
    // The string belongs to the matched pattern, so it is copied before the pattern is destroyed.
    out.file = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &out.index) != FcResultMatch) out.index = 0;
    FcBool embolden = FcFalse;
    out.embolden = FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden == FcTrue;
    // A face that reports no slant counts as upright; one already italic or oblique is not slanted
    // a second time.
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    out.oblique = italic && slant == FC_SLANT_ROMAN;
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

struct SystemFont::Faces {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool embolden = false;
  bool oblique = false;
  std::int32_t ascent = 0;

  // The face goes before its library, because closing the library would also free the face. Either
  // may still be null when open() gave up halfway.
  ~Faces() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

SystemFont::SystemFont(std::unique_ptr<Faces> faces) : faces_(std::move(faces)) {}

SystemFont::~SystemFont() = default;

std::unique_ptr<SystemFont> SystemFont::open(const std::string& family, std::int32_t pixel_height, bool bold,
                                             bool italic) {
  const auto fail = [&](const char* reason) {
    default_error_log.message() << "system font \"" << family << "\": " << reason;
    return std::unique_ptr<SystemFont>();
  };
  if (pixel_height <= 0) return fail("the character height is not positive");
  Match match;
  if (!match_font(family, bold, italic, match)) return fail("fontconfig finds no face");
  auto faces = std::make_unique<Faces>();
  if (FT_Init_FreeType(&faces->library) != 0) return fail("FreeType cannot start");
  if (FT_New_Face(faces->library, match.file.c_str(), match.index, &faces->face) != 0) {
    return fail("FreeType cannot open the face's file");
  }
  // The character height is the em height in pixels.
  if (FT_Set_Pixel_Sizes(faces->face, 0, static_cast<FT_UInt>(pixel_height)) != 0) {
    return fail("the face has no such size");
  }
  faces->embolden = match.embolden;
  faces->oblique = match.oblique;
  faces->ascent = pixels(faces->face->size->metrics.ascender);
  return std::unique_ptr<SystemFont>(new SystemFont(std::move(faces)));
}

bool SystemFont::load(std::uint32_t code, bool render) {
  FT_Face face = faces_->face;
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT) != 0) return false;
  // The style changes the loaded glyph, so it has to be applied before rendering turns it into a
  // bitmap.
  if (faces_->embolden) FT_GlyphSlot_Embolden(face->glyph);
  if (faces_->oblique) FT_GlyphSlot_Oblique(face->glyph);
  return !render || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

SystemFont::Extent SystemFont::extent(std::uint32_t code) {
  const FT_Size_Metrics& metrics = faces_->face->size->metrics;
  Extent extent;
  // The descender is negative below the baseline: 960 and -256 give 1216, which is 19 pixels. A
  // glyph that fails to load keeps this height and a width of 0.
  extent.cy = pixels(metrics.ascender - metrics.descender);
  if (load(code, false)) extent.cx = pixels(faces_->face->glyph->advance.x);
  return extent;
}

void SystemFont::draw(std::uint32_t code, std::int32_t x, std::int32_t y, std::uint8_t* sheet, std::int32_t width,
                      std::int32_t height) {
  if (!load(code, true)) return;
  const FT_GlyphSlot slot = faces_->face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // The loop below reads one byte per pixel, which other bitmap modes do not hold.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  const std::int32_t left = x + slot->bitmap_left;
  // bitmap_top counts upwards from the baseline: y 10, ascent 15 and bitmap_top 12 put the first
  // row at 13.
  const std::int32_t top = y + faces_->ascent - slot->bitmap_top;
  const auto rows = static_cast<std::int32_t>(bitmap.rows);
  const auto columns = static_cast<std::int32_t>(bitmap.width);
  // Starting at -top skips rows above the sheet: with top -3 the first row drawn is 3, at sheet
  // row 0.
  for (std::int32_t row = std::max(0, -top); row < rows && top + row < height; ++row) {
    const std::uint8_t* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::uint8_t* target = sheet + static_cast<std::ptrdiff_t>(top + row) * width;
    for (std::int32_t column = std::max(0, -left); column < columns && left + column < width; ++column) {
      std::uint8_t& texel = target[left + column];
      texel = std::max(texel, source[column]);
    }
  }
}

}  // namespace nurax::g::d3d
