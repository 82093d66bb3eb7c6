/*
 * Reads the small text link that points an image at a rectangle of an atlas texture, and works out
 * the paths around it. ImageLinkPath names the link file, ReadImageLink loads and parses it, and
 * ResolveLinkTexture joins its texture to the folder from ImageLinkFolder. The path functions work
 * on strings alone.
 */
#include "framework/graphics/image_files/image_link.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "foundation/files/contained_path.h"
#include "framework/graphics/image_files/pak_read_file.h"
#include "pak/pak_functions.h"

namespace Lark {

namespace {

constexpr std::string_view rect_key = "rect=";
constexpr std::string_view texture_key = "texture=";
constexpr std::string_view climb = "../";

// Integers read as a formatted stream reads them, each followed by one
// separator, until a read fails.
void ParseRect(std::string_view text, Rect& rect) {
  std::istringstream in{std::string(text)};
  std::vector<int> values;
  int value = 0;
  // Up to five values are read so that a surplus one shows: "1,2,3,4" sets the rectangle, while
  // "1,2,3" and "1,2,3,4,5" leave it unchanged.
  while (values.size() <= 4 && in >> value) {
    values.push_back(value);
    in.get();
  }
  if (values.size() == 4) rect = Rect(values[0], values[1], values[2], values[3]);
}

// An empty path still gives one empty component, so the caller handles an empty folder itself.
std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    components.push_back(path.substr(start, end - start));
    if (end == std::string::npos) return components;
    start = end + 1;
  }
}

}  // namespace

ImageLink ParseImageLink(std::string_view text) {
  text = text.substr(0, max_image_link_size);
  ImageLink link;
  // Lines with other keys are skipped, and a later texture line replaces an earlier one.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with(rect_key)) {
      ParseRect(line.substr(rect_key.size()), link.mRect);
    } else if (line.starts_with(texture_key)) {
      link.mTexture = std::string(line.substr(texture_key.size()));
    }
  }
  return link;
}

std::optional<ImageLink> ReadImageLink(const std::string& linkPath) {
  if (!PakFileExists(linkPath.c_str())) return std::nullopt;
  ImageLib::PakReadFile file(linkPath);
  if (!file.IsOpen()) return std::nullopt;
  char text[max_image_link_size];
  const std::size_t size = file.Read(text, sizeof text);
  return ParseImageLink(std::string_view(text, size));
}

std::string ImageLinkPath(const std::string& imagePath) {
  const std::size_t dot = imagePath.rfind('.');
  const std::size_t separator = imagePath.find_last_of("\\/");
  // Only a dot in the file name is cut: "ui/icon.png" gives "ui/icon.ilnk", and "ui.v2/icon" gives
  // "ui.v2/icon.ilnk".
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return imagePath + ".ilnk";
  return imagePath.substr(0, dot) + ".ilnk";
}

std::string ImageLinkFolder(const std::string& imagePath) {
  const std::size_t separator = imagePath.find_last_of("\\/");
  if (separator == std::string::npos) return {};
  std::string folder = imagePath.substr(0, separator);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder;
}

// Leading climbs are counted and removed first, then taken off the end of the folder. With folder
// "data/ui" and texture "..\atlas\main", one climb leaves "data", and the result is
// "data/atlas/main". A second climb would leave no folder, and a third is refused.
std::optional<std::string> ResolveLinkTexture(const std::string& folder, const std::string& texture) {
  std::string rest = texture;
  std::replace(rest.begin(), rest.end(), '\\', '/');
  std::size_t climbs = 0;
  while (rest.starts_with(climb)) {
    rest.erase(0, climb.size());
    ++climbs;
  }
  // Absolute, or climbing anywhere but at the start.
  if (!nurax::is_contained_path(rest)) return std::nullopt;

  std::vector<std::string> kept = folder.empty() ? std::vector<std::string>() : SplitComponents(folder);
  for (; climbs > 0; --climbs) {
    // Only a named folder can be left: not the root, ".", ".." or nothing.
    if (kept.empty() || kept.back().empty() || kept.back() == "." || kept.back() == "..") return std::nullopt;
    kept.pop_back();
  }
  std::string path;
  for (const std::string& component : kept) path += component + "/";
  return path + rest;
}

}  // namespace Lark
