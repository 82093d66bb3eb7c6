// A line of text drawn with one of the game's own image fonts, looked for in
// the window's picture, whole: the places where the face is solid must be
// ink in the picture, those where nothing was drawn (a band on each side
// among them) must not, so a line that goes on does not match.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/fonts/font_test_support.h"
#include "framework/graphics/fonts/golden_font.h"
#include "framework/graphics/fonts/image_font.h"
#include "gui/program/program_window_test.h"

namespace nurax::test {

// One of the game's image fonts, read from its descriptor in the data folder
// as the program reads it.
class GameFont {
 public:
  explicit GameFont(const std::filesystem::path& descriptor);
  bool loaded() const { return font_->mData->mLoaded; }
  // The descriptor's first error, when it did not load.
  std::string error() const { return hooks_.mPopups.empty() ? "" : hooks_.mPopups.front(); }
  Lark::ImageFont& font() { return *font_; }

 private:
  Lark::test::PopupRecorder hooks_;
  Lark::test::FileImageLoader loader_;
  std::unique_ptr<Lark::ImageFont> font_;
};

// Whether a picture's pixel (0xRRGGBB) is the text's colour.
using InkTest = std::function<bool(std::uint32_t)>;

struct LineMask {
  int width = 0;
  int height = 0;
  std::vector<std::pair<int, int>> ink;
  std::vector<std::pair<int, int>> clear;
  std::vector<std::pair<int, int>> sides;
  // A few places sure to be face and sure to be empty, looked at first:
  // most places of a picture fail on one of them.
  std::vector<std::pair<int, int>> face_probes;
  std::vector<std::pair<int, int>> empty_probes;
};

// The line drawn white on black with the font, with the side bands.
LineMask line_mask(Lark::ImageFont& font, const std::wstring& line);

// Where the mask's top-left corner may stand in the picture.
struct SearchArea {
  int first_x;
  int last_x;
  int first_y;
  int last_y;
};

// Where the line stands whole in the area; none when it is not there.
std::optional<Spot> find_line(const WindowPicture& picture, const LineMask& mask, SearchArea area, const InkTest& ink);

}  // namespace nurax::test
