/*
 * Builds a bitmap font by drawing a range of characters from a system font onto one square sheet
 * in memory, then converting that sheet to 16-bit texels in a texture. While drawing, create
 * records each character's rectangle, which glyph later looks up. The texture has to exist before
 * the system font is opened, because its real width enters the font height. Mipmaps come last,
 * once level 0 is filled.
 */
#include "d3d/font.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "d3d/surface.h"
#include "d3d/system_font.h"
#include "d3d/texture.h"
#include "foundation/exception.h"

namespace nurax::g::d3d {

using namespace platform;

namespace {

constexpr std::int32_t dots_per_inch = 96;
constexpr std::int32_t points_per_inch = 72;
constexpr std::uint32_t space_code = 32;

// a * b / c rounded to the nearest integer, as the platform's MulDiv.
std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c) {
  // Half the divisor is added with the quotient's sign, so rounding goes away from zero. 10 points
  // at 96 dots: (960 + 36) / 72 = 13; -10 gives -13.
  const std::int64_t product = std::int64_t{a} * b;
  const std::int64_t half = (product < 0) != (c < 0) ? -(c / 2) : c / 2;
  return static_cast<std::int32_t>((product + half) / c);
}

// An A4R4G4B4 texel of a coverage byte: white with the coverage's top four
// bits as alpha, transparent black where there is none.
std::uint16_t texel_of(std::uint8_t coverage) {
  // Coverage 0x80 gives v = 8 and the texel 0x8FFF; anything below 0x10 becomes 0.
  const auto v = static_cast<std::uint16_t>(coverage >> 4);
  return v == 0 ? 0 : static_cast<std::uint16_t>(v << 12 | 0x0FFF);
}

}  // namespace

Font::~Font() { release_texture(); }

// Clearing the pointer lets both create and the destructor call this without deleting twice.
void Font::release_texture() {
  if (owns_texture_) delete texture_;
  texture_ = nullptr;
}

std::uint32_t Font::sheet_size(std::int32_t points) {
  if (points <= 20) return 256;
  if (points <= 40) return 512;
  return 1024;
}

const GlyphRect& Font::glyph(std::uint32_t code) const {
  static const GlyphRect none;
  if (code < glyph_table_.size()) return glyph_table_[code];
  const auto found = glyph_map_.find(static_cast<std::uint16_t>(code));
  // The map key is cut to 16 bits, so without the range test code 0x10041 would find the entry of
  // 0x41.
  return code <= 0xFFFF && found != glyph_map_.end() ? found->second : none;
}

void Font::create(Device* device, const std::string& face, std::int32_t points, bool bold, bool italic,
                  std::uint32_t first, std::uint32_t last) {
  first_character_ = static_cast<std::uint8_t>(first);
  last_character_ = static_cast<std::uint8_t>(last);
  device_ = device;
  const std::uint32_t d = sheet_size(points);

  release_texture();
  texture_ = new Texture(device);
  owns_texture_ = true;
  texture_->create(d, d, D3DFMT_A4R4G4B4, 1, D3DPOOL_MANAGED, 0, 1, nullptr);
  const float s = static_cast<float>(texture_->width()) / static_cast<float>(d);

  // With a texture as wide as the sheet, s is 1 and 12 points become 12 * 96 / 72 = 16.
  const std::int32_t h = mul_div(points, static_cast<std::int32_t>(dots_per_inch * s), points_per_inch);
  const std::unique_ptr<SystemFont> font = SystemFont::open(face, h, bold, italic);
  if (!font) NURAX_THROW(Exception, "Can't create font");

  // The sheet as 8-bit coverage, top row first.
  const auto side = static_cast<std::int32_t>(d);
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(d) * d, 0);
  glyph_map_.clear();
  glyph_table_.fill(GlyphRect{});
  std::int32_t x = 0;
  std::int32_t y = 0;
  const float size = static_cast<float>(d);
  for (std::uint32_t code = first_character_; code <= last_character_; ++code) {
    const SystemFont::Extent extent = font->extent(code);
    // The extra texel keeps neighbouring cells apart. On a 256 sheet at x = 240, a width of 15
    // still fits (256), while 16 gives 257 and starts a new row.
    if (x + extent.cx + 1 > side) {
      y += extent.cy + 1;
      x = 0;
    }
    font->draw(code, x, y, sheet.data(), side, side);
    const GlyphRect rect{static_cast<float>(x) / size, static_cast<float>(y) / size,
                         static_cast<float>(x + extent.cx) / size, static_cast<float>(y + extent.cy) / size};
    glyph_map_[static_cast<std::uint16_t>(code)] = rect;
    if (code < glyph_table_.size()) glyph_table_[code] = rect;
    x += extent.cx + 1;
  }
  const GlyphRect& space = glyph(space_code);
  // Scales the fraction back to texels; if the space is outside the drawn range, its rectangle is
  // empty and the width is 0.
  space_width_ = (space.right - space.left) * size;

  // The sheet into level 0, as far as the texture reaches.
  const std::unique_ptr<Surface> level = texture_->get_surface(0);
  {
    // The inner block ends the lock's life before build_mipmaps runs.
    Image::Lock lock(*level, nullptr, Image::lock_write);
    const std::int32_t columns = std::min(side, level->width());
    const std::int32_t rows = std::min(side, level->height());
    for (std::int32_t row = 0; lock.bits != nullptr && row < rows; ++row) {
      const std::uint8_t* from = sheet.data() + static_cast<std::size_t>(row) * d;
      std::uint8_t* to = lock.bits + static_cast<std::ptrdiff_t>(row) * lock.pitch;
      for (std::int32_t column = 0; column < columns; ++column) {
        const std::uint16_t texel = texel_of(from[column]);
        // The low byte goes first: 0x8FFF is stored as FF 8F.
        to[2 * column] = static_cast<std::uint8_t>(texel & 0xFF);
        to[2 * column + 1] = static_cast<std::uint8_t>(texel >> 8);
      }
    }
  }
  texture_->build_mipmaps();
}

}  // namespace nurax::g::d3d
