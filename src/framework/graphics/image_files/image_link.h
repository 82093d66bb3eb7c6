// ".ilnk" image links: a small text file that names a rectangle of an atlas
// texture in place of an image file, and where the texture path leads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/rect.h"

namespace Lark {

struct ImageLink {
  Rect mRect;            // inside the atlas; zeros without a valid "rect=" line
  std::string mTexture;  // as written, relative to the link's folder
};

// Only the first 1024 bytes of a link file are read.
inline constexpr std::size_t max_image_link_size = 1024;

// The lines "texture=" (the rest of the line, a later one winning) and
// "rect=" (exactly four integers, each followed by one separator); lines
// end with LF, a CR before it dropped.
ImageLink ParseImageLink(std::string_view text);
// Nullopt when the file does not exist or cannot be opened.
[[nodiscard]] std::optional<ImageLink> ReadImageLink(const std::string& linkPath);

// The link file of an image path: the name's extension replaced by ".ilnk".
std::string ImageLinkPath(const std::string& imagePath);
// The folder of an image path, without the separator; empty without one.
std::string ImageLinkFolder(const std::string& imagePath);
// The texture path of a link in folder: leading "..\" (or "../") groups
// climb out of the folder, '\' becomes '/'. Nullopt for an absolute path,
// a ".." anywhere else, or a climb above the folder's first component.
[[nodiscard]] std::optional<std::string> ResolveLinkTexture(const std::string& folder, const std::string& texture);

}  // namespace Lark
