// Loading an image by name: the reader chosen by the extension, or every
// reader in a fixed order for a name without one, and the merge of an alpha
// companion file; ResolveImageFiles names the files such a load would read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/image_files/image_lib_image.h"

namespace ImageLib {

// The colour of an image built from an alpha companion alone, unless the
// caller gives another.
inline constexpr std::uint32_t default_companion_alpha_color = 0xFFFFFF;

// The main image from path (".tga", ".jpg", ".gif", ".png", ".webp", ".wep",
// ".j2k", ".jp2" tried in this order when path has no extension; an unknown
// extension reads none). With lookForAlpha the companion "_name" beside it,
// else "name_" (any reader), gives the alpha as its blue channel; a
// companion without a main image is coloured alphaColor (0xRRGGBB). Null
// when neither loads.
[[nodiscard]] std::unique_ptr<Image> GetImage(const std::string& path, bool lookForAlpha = true,
                                              std::uint32_t alphaColor = default_companion_alpha_color);

// The files a GetImage of path would read; a name is empty when no such
// file exists.
struct ImageFiles {
  std::string mImageFile;
  std::string mAlphaFile;
};
ImageFiles ResolveImageFiles(const std::string& path, bool lookForAlpha);

}  // namespace ImageLib
