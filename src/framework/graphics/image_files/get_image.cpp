/*
 * Loads a picture by trying readers on candidate file names, then merges an alpha companion into
 * it. GetImage splits the path, takes the first reader that succeeds, and calls itself for the
 * companion with the alpha search off, which ends the recursion. ResolveImageFiles walks the same
 * names in the same order but only asks whether each file exists, without decoding.
 */
#include "framework/graphics/image_files/get_image.h"

#include <strings.h>

#include <array>

#include "framework/graphics/image_files/gif_reader.h"
#include "framework/graphics/image_files/jpeg2000_reader.h"
#include "framework/graphics/image_files/jpeg_reader.h"
#include "framework/graphics/image_files/png_reader.h"
#include "framework/graphics/image_files/tga_reader.h"
#include "framework/graphics/image_files/webp_reader.h"
#include "pak/pak_functions.h"

namespace ImageLib {

namespace {

using Reader = std::unique_ptr<Image> (*)(const std::string&);

struct Candidate {
  const char* mExtension;
  Reader mReader;
};

// The order decides which file wins when a name without an extension matches several.
constexpr std::array<Candidate, 8> candidates = {{
    {".tga", GetTGAImage},
    {".jpg", GetJPEGImage},
    {".gif", GetGIFImage},
    {".png", GetPNGImage},
    {".webp", GetWebPImage},
    {".wep", GetWebPImage},
    {".j2k", GetJPEG2000Image},
    {".jp2", GetJPEG2000Image},
}};

// base + extension == path; the extension starts at a '.' after the last
// separator, else it is empty.
struct SplitPath {
  std::string mBase;
  std::string mExtension;
};

// A dot inside a folder name does not count: "ui.v2/icon" has no extension, while "ui/icon.png"
// splits into "ui/icon" and ".png".
SplitPath Split(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of("\\/");
  if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
    return {path.substr(0, dot), path.substr(dot)};
  return {path, {}};
}

bool IsTried(const Candidate& candidate, const std::string& extension) {
  return extension.empty() || strcasecmp(extension.c_str(), candidate.mExtension) == 0;
}

// "_" before the file name, which keeps its extension.
std::string FirstCompanion(const std::string& path) {
  const std::size_t name = path.find_last_of("\\/");
  if (name == std::string::npos) return "_" + path;
  return path.substr(0, name + 1) + "_" + path.substr(name + 1);
}

std::unique_ptr<Image> GetMainImage(const SplitPath& split) {
  for (const Candidate& candidate : candidates) {
    if (!IsTried(candidate, split.mExtension)) continue;
    // The name is built with the table's spelling of the extension, so "icon.PNG" is opened as
    // "icon.png". A reader that returns null lets the next candidate try.
    if (auto image = candidate.mReader(split.mBase + candidate.mExtension)) return image;
  }
  return nullptr;
}

std::string FindMainFile(const SplitPath& split) {
  for (const Candidate& candidate : candidates) {
    if (!IsTried(candidate, split.mExtension)) continue;
    const std::string name = split.mBase + candidate.mExtension;
    if (Lark::PakFileExists(name.c_str())) return name;
  }
  return {};
}

}  // namespace

std::unique_ptr<Image> GetImage(const std::string& path, bool lookForAlpha, std::uint32_t alphaColor) {
  const SplitPath split = Split(path);
  std::unique_ptr<Image> image = GetMainImage(split);
  if (!lookForAlpha) return image;

  std::unique_ptr<Image> alpha = GetImage(FirstCompanion(path), false);
  // For "ui/icon.png" the first try was "ui/_icon.png", bound to the PNG reader; "ui/icon_" has no
  // extension, so every reader gets a turn.
  if (!alpha) alpha = GetImage(split.mBase + "_", false);
  if (!alpha) return image;

  if (!image) {
    const std::uint32_t color = alphaColor & 0xFFFFFFu;
    std::uint32_t* pixels = alpha->mBits.get();
    // The shift leaves only the blue byte, now as alpha: 0xFF102080 with the default colour
    // becomes 0x80FFFFFF.
    for (std::size_t i = 0, count = alpha->PixelCount(); i < count; ++i) pixels[i] = pixels[i] << 24 | color;
    return alpha;
  }
  // A companion of another size does not belong to this image.
  if (alpha->mWidth == image->mWidth && alpha->mHeight == image->mHeight) {
    std::uint32_t* pixels = image->mBits.get();
    const std::uint32_t* mask = alpha->mBits.get();
    // The image keeps its colour and loses its own alpha: pixel 0xFF112233 with mask 0xFF000040
    // becomes 0x40112233.
    for (std::size_t i = 0, count = image->PixelCount(); i < count; ++i)
      pixels[i] = (pixels[i] & 0xFFFFFFu) | mask[i] << 24;
  }
  return image;
}

ImageFiles ResolveImageFiles(const std::string& path, bool lookForAlpha) {
  ImageFiles files;
  files.mImageFile = FindMainFile(Split(path));
  if (lookForAlpha) {
    files.mAlphaFile = ResolveImageFiles(FirstCompanion(path), false).mImageFile;
    // The second companion name is tried only when the first names no file, as in GetImage.
    if (files.mAlphaFile.empty()) files.mAlphaFile = ResolveImageFiles(Split(path).mBase + "_", false).mImageFile;
  }
  return files;
}

}  // namespace ImageLib
