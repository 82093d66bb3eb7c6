/*
 * Turns the application's registered images into byte counts, then into an HTML table and two
 * picture files per image. DumpImageList drives it: it makes the folder, takes the images lock,
 * describes each image, writes the page and then the pictures. The page and the picture loop both
 * number images by their position in SizeOrder, and that shared number is what joins a table row
 * to its files.
 */
#include "framework/debug/image_dump.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "config/xml_entities.h"
#include "foundation/log/log.h"
#include "framework/app/app_hooks.h"
#include "framework/app/folder_functions.h"
#include "framework/app/string_conversion.h"
#include "framework/app/string_functions.h"
#include "framework/debug/pixel_files.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/texture_data.h"
#include "platform/file_system.h"
#include "platform/whole_file.h"

namespace Lark {

namespace {

constexpr const char* nbsp = "&nbsp;";
constexpr int thumbnail_quality = 80;

// FormatThousands is handed a 32-bit value, so the count is clamped first: a total of 3000000000
// bytes is shown as 2147483647 instead of wrapping to a negative number.
std::string Thousands(std::int64_t value) {
  return WStringToString(
      FormatThousands(static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX))));
}

std::string Cell(const std::string& text) { return "<TD>" + text + "</TD>"; }
// An absent part still fills its cell, so the later columns stay under the right totals.
std::string PartCell(bool present, const std::string& text) { return Cell(present ? text : nbsp); }
std::string NumberCell(std::int64_t value) { return Cell(Thousands(value)); }

// A value outside these four gives an empty name; the texture cell then still shows its byte
// count.
const char* TextureFormatName(std::uint32_t format) {
  switch (format) {
    case 1:
      return "A8R8G8B8";
    case 2:
      return "A4R4G4B4";
    case 4:
      return "R5G6B5";
    case 8:
      return "Palette8";
    default:
      return "";
  }
}

// The pattern must hold exactly one int conversion. With "thumb%04d.jpg", 7 gives thumb0007.jpg;
// the width is a minimum, so 10000 gets five digits.
std::string Numbered(const char* pattern, std::size_t i) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, static_cast<int>(i));
  return name;
}

// Here i is the row's place on the sorted page, not the image's place in the caller's list. The
// two name patterns must stay the same as those in DumpImageList, or the links lead nowhere. The
// cells make 14 columns, which the totals row in BuildImageListHtml has to match.
std::string Row(const ImageDumpEntry& e, std::size_t i) {
  std::string row = "<TR>";
  row += "<TD><A HREF=" + Numbered("img%04d.png", i) + "><IMG SRC=" + Numbered("thumb%04d.jpg", i) +
         " WIDTH=64 HEIGHT=64></A></TD>";
  row += "<TD ALIGN=RIGHT>" + std::to_string(e.mWidth) + " x " + std::to_string(e.mHeight) + "<BR>" +
         Thousands(e.Size()) + " bytes</TD>";
  row += PartCell(e.mHasPixels, "mBits<BR>" + Thousands(e.mPixels));
  row += PartCell(e.mHasPacked, "PackedMemory<BR>" + Thousands(e.mPacked));
  row += PartCell(e.mHasPalette, "Palletized<BR>" + Thousands(e.mPalette));
  row += PartCell(e.mHasTexture,
                  std::string("Texture<BR>") + TextureFormatName(e.mTextureFormat) + "<BR>" + Thousands(e.mTexture));
  row += PartCell(e.mVolatile, "Volatile");
  row += PartCell(e.mForced, "Forced");
  row += PartCell(e.mHasAlpha, "HasAlpha");
  row += PartCell(e.mHasTrans, "HasTrans");
  row += PartCell(e.mHasNativeAlpha, "NativeAlpha<BR>" + Thousands(e.mNativeAlpha));
  row += PartCell(e.mHasRLAlpha, "RLAlpha<BR>" + Thousands(e.mRLAlpha));
  row += PartCell(e.mHasRLAdditive, "RLAdditive<BR>" + Thousands(e.mRLAdditive));
  // Paths come from data: nothing in them may become markup.
  row += PartCell(!e.mFilePath.empty(), EncodeXmlEntities(e.mFilePath));
  return row + "</TR>";
}

// The order of the page: by size, stable.
std::vector<std::size_t> SizeOrder(const std::vector<ImageDumpEntry>& entries) {
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted, not entries, so the caller can reach its images by the same order. Sizes
  // 300, 100, 100 give 1, 2, 0. Stability also makes the two separate calls agree on images of
  // equal size.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return entries[a].Size() < entries[b].Size(); });
  return order;
}

// Made afresh; a failed creation is tried once more after 100 ms (another
// process may still hold the old folder's last file).
bool MakeDumpFolder(const std::string& folder) {
  DeleteTree(folder);
  if (nurax::platform::make_directory(folder, 0700)) return true;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (nurax::platform::make_directory(folder, 0700)) return true;
  nurax::io::log_error.message() << "image dump: can't make '" << folder << "'\n";
  return false;
}

std::string AscTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[64] = {};
  // The fallback is a bare line feed, so the text ends in one just as asctime's does.
  if (localtime_r(&now, &local) == nullptr || asctime_r(&local, text) == nullptr) return "\n";
  return text;
}

}  // namespace

// Most sizes are worked out from the dimensions, not measured; only the packed and texture sizes
// are read from the image. For 64 x 32 pixels n is 2048: mBits counts 8192 bytes, a palette 2048 +
// 1024 = 3072, and each RL part 2048.
ImageDumpEntry DescribeDumpedImage(MemoryImage& image) {
  ImageDumpEntry e;
  e.mWidth = image.GetWidth();
  e.mHeight = image.GetHeight();
  // Widened before multiplying, so that large dimensions can't overflow int.
  const std::int64_t n = static_cast<std::int64_t>(e.mWidth) * e.mHeight;
  e.mHasPixels = image.mBits.load() != nullptr;
  e.mPixels = e.mHasPixels ? n * 4 : 0;
  e.mHasPalette = image.mPalette != nullptr;
  e.mPalette = e.mHasPalette ? n + 1024 : 0;
  e.mHasNativeAlpha = image.mNativeAlphaData != nullptr;
  // Native alpha follows the palette when there is one: 1024 bytes whatever the dimensions,
  // otherwise four bytes a pixel. The palette flag must therefore be set before this line.
  e.mNativeAlpha = e.mHasNativeAlpha ? (e.mHasPalette ? 1024 : n * 4) : 0;
  e.mHasRLAlpha = image.mRLAlphaData != nullptr;
  e.mRLAlpha = e.mHasRLAlpha ? n : 0;
  e.mHasRLAdditive = image.mRLAdditiveData != nullptr;
  e.mRLAdditive = e.mHasRLAdditive ? n : 0;
  e.mHasPacked = image.mPackedBits != nullptr;
  e.mPacked = e.mHasPacked ? image.mPackedSize : 0;
  e.mHasTexture = image.mTextureData != nullptr;
  e.mTexture = e.mHasTexture ? image.mTextureData->mTexMemSize : 0;
  e.mTextureFormat = image.mTextureFlags;
  e.mVolatile = image.Volatile;
  e.mForced = image.Forced;
  e.mHasAlpha = image.HasAlpha;
  e.mHasTrans = image.HasTrans;
  e.mFilePath = image.mFilePath;
  return e;
}

std::string BuildImageListHtml(const std::vector<ImageDumpEntry>& entries, const std::string& dateTime) {
  std::string page = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>" + dateTime + "</B></FONT><BR>";
  // Only the byte counts of this entry are used, as column sums; its flags and dimensions keep
  // their defaults.
  ImageDumpEntry total;
  std::int64_t totalSize = 0;
  for (const ImageDumpEntry& e : entries) {
    totalSize += e.Size();
    total.mPixels += e.mPixels;
    total.mPacked += e.mPacked;
    total.mPalette += e.mPalette;
    total.mTexture += e.mTexture;
    total.mNativeAlpha += e.mNativeAlpha;
    total.mRLAlpha += e.mRLAlpha;
    total.mRLAdditive += e.mRLAdditive;
  }
  page += "Total Image Allocation: " + Thousands(totalSize) + " bytes<BR>";
  page += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
  const std::vector<std::size_t> order = SizeOrder(entries);
  for (std::size_t i = 0; i < order.size(); ++i) page += Row(entries[order[i]], i);
  page += "<TD>Totals</TD>" + NumberCell(totalSize) + NumberCell(total.mPixels) + NumberCell(total.mPacked) +
          NumberCell(total.mPalette) + NumberCell(total.mTexture);
  // Blank cells under Volatile, Forced, HasAlpha and HasTrans, which have nothing to add up; the
  // last blank, after the alpha sums, is under the path.
  for (int i = 0; i < 4; ++i) page += Cell(nbsp);
  page += NumberCell(total.mNativeAlpha) + NumberCell(total.mRLAlpha) + NumberCell(total.mRLAdditive) + Cell(nbsp);
  page += "</TABLE></CENTER></BODY></HTML>";
  return page;
}

// Each thumbnail pixel takes one source pixel, without averaging. Sampling at the centre keeps the
// index in range: for width 100, x = 0 gives 50 / 64 = 0 and x = 63 gives 6350 / 64 = 99. A source
// smaller than the thumbnail has its pixels repeated: width 2 gives column 0 up to x = 31 and
// column 1 from x = 32.
std::vector<std::uint32_t> SampleThumbnail(const std::uint32_t* pixels, int width, int height) {
  constexpr int size = image_dump_thumbnail_size;
  std::vector<std::uint32_t> thumb(static_cast<std::size_t>(size * size), 0);
  // Without pixels the result is still full size, all zero, so the caller can write it like the
  // others.
  if (pixels == nullptr || width <= 0 || height <= 0) return thumb;
  for (int y = 0; y < size; ++y) {
    const auto row = static_cast<std::size_t>(static_cast<long long>((y + 0.5) * height) / size);
    for (int x = 0; x < size; ++x) {
      const auto column = static_cast<std::size_t>(static_cast<long long>((x + 0.5) * width) / size);
      thumb[static_cast<std::size_t>(y * size + x)] = pixels[row * static_cast<std::size_t>(width) + column];
    }
  }
  return thumb;
}

void DumpImageList(AppHooks& app, const std::string& prefix) {
  const std::string folder = prefix + "_dump";
  // Done before the lock is taken, so the pause before a second try holds up nobody waiting for
  // the images.
  if (!MakeDumpFolder(folder)) return;
  const std::string dateTime = AscTime();
  const std::lock_guard lock(app.GetImagesLock());
  // These are plain pointers, used until the last file is written; the lock must outlive the loop
  // below.
  const std::vector<MemoryImage*> images = app.GetMemoryImages();
  std::vector<ImageDumpEntry> entries;
  for (MemoryImage* image : images) entries.push_back(DescribeDumpedImage(*image));

  std::string error;
  if (!nurax::platform::replace_whole_file(folder + "/imagelist.html", BuildImageListHtml(entries, dateTime), error)) {
    // A page that can't be written is only logged; the pictures are still made.
    nurax::io::log_error.message() << "image dump: " << error << '\n';
  }
  const std::vector<std::size_t> order = SizeOrder(entries);
  for (std::size_t i = 0; i < order.size(); ++i) {
    // A copy restores packed pixels.
    MemoryImage copy(*images[order[i]]);
    // The copy lives for one pass, so at most one image's restored pixels are held at a time. If
    // there are no bits, the thumbnail comes out all zero and the PNG is skipped.
    const std::uint32_t* bits = copy.GetBits();
    const std::vector<std::uint32_t> thumb = SampleThumbnail(bits, copy.GetWidth(), copy.GetHeight());
    // Files that cannot be written are skipped; the writers log them.
    static_cast<void>(WritePixelsAsJPEG(folder + "/" + Numbered("thumb%04d.jpg", i), thumb.data(),
                                        image_dump_thumbnail_size, image_dump_thumbnail_size, thumbnail_quality));
    static_cast<void>(
        WritePixelsAsPNG(folder + "/" + Numbered("img%04d.png", i), bits, copy.GetWidth(), copy.GetHeight()));
  }
}

}  // namespace Lark
