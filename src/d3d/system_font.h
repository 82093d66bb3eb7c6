// A system font as the platform's CreateFont picks one, over fontconfig and
// FreeType: the installed face nearest to a family name, weight and slant,
// sized by its character height in pixels and drawn anti-aliased.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace nurax::g::d3d {

class SystemFont {
 public:
  struct Extent {
    std::int32_t cx = 0;  // advance width
    std::int32_t cy = 0;  // cell height: ascent plus descent
  };

  // Null when no face can be found or opened (the reason is logged). A bold
  // or italic style the face lacks is synthesised.
  [[nodiscard]] static std::unique_ptr<SystemFont> open(const std::string& family, std::int32_t pixel_height, bool bold,
                                                        bool italic);
  SystemFont(const SystemFont&) = delete;
  SystemFont& operator=(const SystemFont&) = delete;
  ~SystemFont();

  // Codes are Unicode code points; one the face lacks gives its missing glyph.
  Extent extent(std::uint32_t code);
  // Draws a character with its cell's top-left corner at (x, y) into an
  // 8-bit coverage sheet of width x height bytes, keeping the brighter value
  // where glyphs overlap; what falls outside the sheet is left out.
  void draw(std::uint32_t code, std::int32_t x, std::int32_t y, std::uint8_t* sheet, std::int32_t width,
            std::int32_t height);

 private:
  struct Faces;
  explicit SystemFont(std::unique_ptr<Faces> faces);
  // Loads the glyph into the face's slot with the synthesised style; false
  // when FreeType cannot.
  bool load(std::uint32_t code, bool render);

  std::unique_ptr<Faces> faces_;
};

}  // namespace nurax::g::d3d
