// The device's bitmap font: one texture holding a sheet of glyphs drawn from
// a system font, with the texture rectangle of every glyph.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace nurax::g::d3d {

class Device;
class Texture;

// Left u, top v, right u, bottom v, as fractions of the sheet's size.
struct GlyphRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;

  friend bool operator==(const GlyphRect&, const GlyphRect&) = default;
};

class Font {
 public:
  Font() = default;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  // Deletes the texture when the font owns it.
  virtual ~Font();

  // Draws the characters first to last (byte codes, as Latin-1 code
  // points) on a square A4R4G4B4 sheet: 256 texels a side up to 20 points,
  // 512 up to 40, 1024 above, at 96 dots per inch. Raises Exception
  // "Can't create font" when no system font fits.
  void create(Device* device, const std::string& face, std::int32_t points, bool bold, bool italic, std::uint32_t first,
              std::uint32_t last);

  // The rectangle of a code; all zeros for a code without a glyph.
  const GlyphRect& glyph(std::uint32_t code) const;

  // The sheet's side for a size in points.
  static std::uint32_t sheet_size(std::int32_t points);

  Device* device() const { return device_; }
  Texture* texture() const { return texture_; }
  float space_width() const { return space_width_; }
  std::uint16_t first_character() const { return first_character_; }
  std::uint16_t last_character() const { return last_character_; }
  const std::map<std::uint16_t, GlyphRect>& glyph_map() const { return glyph_map_; }

 private:
  void release_texture();

  Device* device_ = nullptr;
  Texture* texture_ = nullptr;
  bool owns_texture_ = true;
  // The space's cell width in texels.
  float space_width_ = 1.0f;
  std::uint16_t first_character_ = 0;
  std::uint16_t last_character_ = 0;
  std::map<std::uint16_t, GlyphRect> glyph_map_;
  std::array<GlyphRect, 256> glyph_table_{};
};

}  // namespace nurax::g::d3d
