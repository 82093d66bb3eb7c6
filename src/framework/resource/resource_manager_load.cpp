// Loading, freeing and handing out the manifest's records.
#include <algorithm>
#include <cctype>

#include "framework/app/lark_app_base.h"
#include "framework/app/windows_version.h"
#include "framework/graphics/fonts/font_data.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/image_files/get_image.h"
#include "framework/graphics/memory_image.h"
#include "framework/resource/framework_resources.h"
#include "framework/resource/resource_image.h"
#include "framework/resource/resource_manager.h"
#include "framework/resource/resource_manager_exception.h"
#include "framework/sound/sound_manager.h"

namespace Lark {
namespace {

// GDI's DEFAULT_CHARSET; the system fonts here pick glyphs by coverage.
constexpr int default_charset = 1;
// The tags of a font record are read from a buffer of this many characters.
constexpr std::size_t max_font_tags = 1023;

// Makes different spellings of one file compare equal: "Fonts\Big.txt" and "fonts/big.txt". The
// result is for comparison; the font is loaded by the path as written.
std::string NormalizedFontPath(std::string path) {
  for (char& c : path) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return path;
}

// Null for an empty record and also for an image of another class; callers treat both as not
// loaded.
MemoryImage* LoadedImage(const ResourceManager::ImageRes& res) { return dynamic_cast<MemoryImage*>(res.mImage.get()); }

}  // namespace

bool ResourceManager::DoLoadImage(ImageRes* res) {
  boost::shared_ptr<Image> image;
  {
    // The inner block limits the colour to this one load. It is restored before the alpha files
    // below are read.
    const ScopedImageAlphaColor alpha(res->mAlphaColor);
    if (mApp != nullptr) image = mApp->GetImage(res->mPath, true);
  }
  auto* memory = dynamic_cast<MemoryImage*>(image.get());
  if (memory == nullptr) return Fail("Failed to load image: " + res->mPath);
  // Alpha from other files changes the pixels: only while no one else
  // shows the image, and never through a view of an atlas.
  if (image.use_count() < 3 && memory->mParent == nullptr) {
    // The alpha passes report through Fail but return nothing: the image is still stored and this
    // method returns true. The recorded error then makes the next LoadNextResource return false,
    // and so LoadResources fails.
    if (!res->mAlphaImage.empty()) ApplyAlphaImage(res, *memory);
    if (!res->mAlphaGridImage.empty()) ApplyAlphaGrid(res, *memory);
  }
  res->mImage = image;
  memory->mPurgeAfterUpload = res->mPurgeBits;
  // The image gets its own copy, so it does not depend on the record's lifetime.
  if (res->mAnimInfo.mAnimType != 0) memory->mAnimInfo = std::make_unique<AnimInfo>(res->mAnimInfo);
  memory->mNumRows = res->mRows;
  memory->mNumCols = res->mCols;
  // Comes after the alpha passes, which write the pixels through GetBits.
  if (res->mPurgeBits) memory->PurgeBits();
  ResourceLoadedHook(res);
  return true;
}

void ResourceManager::ApplyAlphaImage(ImageRes* res, Image& image) {
  const std::unique_ptr<ImageLib::Image> alpha = ImageLib::GetImage(res->mAlphaImage, true);
  if (!alpha) {
    Fail("Failed to load image: " + res->mAlphaImage);
    return;
  }
  // Equal sizes are what let the loop below use one index for both pixel arrays.
  if (alpha->mWidth != image.mWidth || alpha->mHeight != image.mHeight) {
    Fail("AlphaImage size mismatch between " + res->mPath + " and " + res->mAlphaImage);
    return;
  }
  auto& memory = static_cast<MemoryImage&>(image);
  std::uint32_t* bits = memory.GetBits();
  const std::size_t count = alpha->PixelCount();
  // The alpha file's lowest byte becomes the alpha and the colour stays: pixel 0xFF102030 with
  // alpha pixel 0xFF808080 gives 0x80102030. The shift pushes the other channels out of the 32
  // bits.
  for (std::size_t i = 0; i < count; ++i) bits[i] = (bits[i] & 0x00FFFFFF) | (alpha->mBits[i] << 24);
  memory.BitsChanged();
}

void ResourceManager::ApplyAlphaGrid(ImageRes* res, Image& image) {
  const std::unique_ptr<ImageLib::Image> grid = ImageLib::GetImage(res->mAlphaGridImage, true);
  if (!grid) {
    Fail("Failed to load image: " + res->mAlphaGridImage);
    return;
  }
  // Without a whole cel the grid cannot match.
  const int celWidth = res->mCols >= 1 ? image.mWidth / res->mCols : 0;
  // An image of 103 x 60 with 4 columns and 2 rows has cels of 25 x 30, as the division drops the
  // remainder. The grid file must be exactly one cel in size.
  const int celHeight = res->mRows >= 1 ? image.mHeight / res->mRows : 0;
  if (grid->mWidth != celWidth || grid->mHeight != celHeight) {
    Fail("GridAlphaImage size mismatch between " + res->mPath + " and " + res->mAlphaGridImage);
    return;
  }
  auto& memory = static_cast<MemoryImage&>(image);
  std::uint32_t* bits = memory.GetBits();
  const auto width = static_cast<std::size_t>(image.mWidth);
  // The one cel is repeated over all others: with 25 x 30 cels, the pixel at x 30, y 35 takes its
  // alpha from grid column 5, row 5. Columns left over by the division (100 to 102 of 103) keep
  // their alpha. A cel size of 0 makes the loop bound 0, so the remainder is not taken by zero.
  for (int y = 0; y < celHeight * res->mRows; ++y) {
    const std::uint32_t* gridRow = grid->Row(y % celHeight);
    std::uint32_t* row = bits + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < celWidth * res->mCols; ++x) {
      row[x] = (row[x] & 0x00FFFFFF) | (gridRow[x % celWidth] << 24);
    }
  }
  memory.BitsChanged();
}

bool ResourceManager::DoLoadSound(SoundRes* res) {
  SoundManager* sounds = Sounds();
  // Having no sound manager ends in the same error as having no free id.
  const int id = sounds != nullptr ? sounds->GetFreeSoundId() : -1;
  if (id < 0) return Fail("Out of free sound ids");
  const auto soundId = static_cast<unsigned>(id);
  if (!sounds->LoadSound(soundId, res->mPath)) return Fail("Failed to load sound: " + res->mPath);
  if (res->mVolume >= 0) sounds->SetBaseVolume(soundId, res->mVolume);
  if (res->mPanning != 0) sounds->SetBasePan(soundId, res->mPanning);
  // Stored after the load has succeeded, so a failed sound keeps -1 and can be tried again.
  res->mSoundId = id;
  ResourceLoadedHook(res);
  return true;
}

bool ResourceManager::DoLoadFont(FontRes* res) {
  boost::shared_ptr<Font> font;
  if (res->mSysFont) {
    font.reset(new SysFont(mApp, res->mPath, res->mSize, default_charset, res->mBold && !IsWin9x(), res->mItalic,
                           res->mUnderline));
  } else if (res->mImagePath.empty()) {
    const std::string normalized = NormalizedFontPath(res->mPath);
    // Fonts of the same path share one object across all groups. This record is itself in the map,
    // but it does not match while its own font is empty.
    for (const auto& [id, other] : mFontMap) {
      const auto& otherFont = static_cast<const FontRes&>(*other);
      if (otherFont.mFont && NormalizedFontPath(otherFont.mPath) == normalized) {
        font = otherFont.mFont;
        break;
      }
    }
    // "!ref:Name" borrows the font of the record with the id "Name", default prefix included. That
    // font must already be loaded, so within a group the referenced record has to come first.
    if (!font && res->mPath.starts_with("!ref:")) {
      const std::string refId = res->mPath.substr(5);
      const auto found = mFontMap.find(refId);
      if (found == mFontMap.end() || !static_cast<const FontRes&>(*found->second).mFont) {
        return Fail("Ref font not found: " + refId);
      }
      font = static_cast<const FontRes&>(*found->second).mFont;
    } else if (!font) {
      font = GetFontResource(FrameworkResources::ResourceManagerOf(mApp), res->mPath);
    }
  }
  // Only image fonts carry tags; a system font fails the cast and goes straight to being stored.
  // Tags added to a shared font show for every record that shares it.
  if (auto* imageFont = dynamic_cast<ImageFont*>(font.get())) {
    if (imageFont->mData == nullptr || !imageFont->mData->mLoaded) return Fail("Failed to load font: " + res->mPath);
    const std::string tags = res->mTags.substr(0, max_font_tags);
    if (!tags.empty()) {
      std::size_t start = 0;
      while (start < tags.size()) {
        // With no separator left, find_first_of gives npos and min turns it into the end of the
        // text. "a, b" yields "a", an empty piece between comma and space that is skipped, and
        // "b".
        const std::size_t end = std::min(tags.find_first_of(", \r\n\t", start), tags.size());
        if (end > start) imageFont->AddTag(tags.substr(start, end - start));
        start = end + 1;
      }
      // Runs once after the last tag rather than after each one.
      imageFont->Prepare();
    }
  }
  res->mFont = font;
  ResourceLoadedHook(res);
  return true;
}

void ResourceManager::StartLoadResources(const std::string& group) {
  ClearError();
  mCurResGroup = group;
  // An unknown group gets an empty list here, so loading it succeeds with nothing to do.
  mCurResGroupList = &mResGroupMap[group];
  mCurResGroupListPos = 0;
  // Counts each start, including one whose load later fails; DeleteResources takes one off.
  ++mGroupLoadCounts[group];
}

bool ResourceManager::LoadNextResource() {
  // False means either finished or failed; HadError tells which. Loops that step through a group
  // need that check at the end.
  if (mHasFailed || mCurResGroupList == nullptr) return false;
  while (mCurResGroupListPos < mCurResGroupList->size()) {
    // The position moves on before the load, so after a failure ClearError lets the next call
    // continue with the following record instead of repeating this one.
    BaseRes* res = (*mCurResGroupList)[mCurResGroupListPos++];
    if (res->mFromProgram) continue;
    switch (res->mType) {
      case ResType_Image: {
        auto* image = static_cast<ImageRes*>(res);
        // Returns after one load, so a caller can do other work between records. Records already
        // loaded, by id or earlier, are passed over within the same call.
        if (LoadedImage(*image) == nullptr) return DoLoadImage(image);
        break;
      }
      case ResType_Sound: {
        auto* sound = static_cast<SoundRes*>(res);
        if (sound->mSoundId == -1) return DoLoadSound(sound);
        break;
      }
      case ResType_Font: {
        auto* font = static_cast<FontRes*>(res);
        if (!font->mFont) return DoLoadFont(font);
        break;
      }
      default:
        break;
    }
  }
  return false;
}

void ResourceManager::MarkGroupLoaded(const std::string& group) { mLoadedGroups.insert(group); }

bool ResourceManager::LoadResources(const std::string& group) {
  ClearError();
  StartLoadResources(group);
  // Checked after StartLoadResources on purpose: a second load of a loaded group still raises its
  // count, and so needs a second DeleteResources before anything is freed.
  if (IsGroupLoaded(group)) return true;
  // The condition does the work. After a failure the records loaded so far stay loaded, but the
  // group is not marked.
  while (LoadNextResource()) {
  }
  if (mHasFailed) return false;
  MarkGroupLoaded(group);
  return true;
}

void ResourceManager::DeleteResources(const std::string& group) {
  // Never below 0: a count gone negative would keep the group from ever
  // being freed again.
  int& count = mGroupLoadCounts[group];
  count = std::max(count - 1, 0);
  // After two loads the first call leaves 1 and returns, the second reaches 0 and frees. A call at
  // 0 frees as well, which also releases records loaded by id, as those do not raise the count.
  if (count != 0) return;
  DeleteMap(mImageMap, group);
  DeleteMap(mSoundMap, group);
  DeleteMap(mFontMap, group);
  mLoadedGroups.erase(group);
}

void ResourceManager::DeleteMap(ResMap& table, const std::string& group) {
  for (auto& [id, res] : table) {
    // An empty name matches every record. The records stay in the table, emptied, so the group can
    // be loaded again.
    if (group.empty() || res->mResGroup == group) res->DeleteResource();
  }
}

bool ResourceManager::IsGroupLoaded(const std::string& group) const { return mLoadedGroups.contains(group); }

int ResourceManager::GetNumResources(const std::string& group) const {
  int count = 0;
  for (const ResMap* table : {&mImageMap, &mSoundMap, &mFontMap}) {
    for (const auto& [id, res] : *table) {
      if (group.empty() || (res->mResGroup == group && !res->mFromProgram)) ++count;
    }
  }
  return count;
}

boost::shared_ptr<Image> ResourceManager::LoadImage(const std::string& id) {
  const auto found = mImageMap.find(id);
  if (found == mImageMap.end() || found->second->mFromProgram) return {};
  // The downcast relies on each table holding one kind of record, which the element parsers ensure
  // when they file them.
  auto* res = static_cast<ImageRes*>(found->second.get());
  // Loading by id leaves the error state as it finds it: a failure here stays recorded and stops
  // LoadNextResource until the next StartLoadResources.
  if (LoadedImage(*res) == nullptr && !DoLoadImage(res)) return {};
  return res->mImage;
}

boost::shared_ptr<Font> ResourceManager::LoadFont(const std::string& id) {
  const auto found = mFontMap.find(id);
  if (found == mFontMap.end() || found->second->mFromProgram) return {};
  auto* res = static_cast<FontRes*>(found->second.get());
  if (!res->mFont && !DoLoadFont(res)) return {};
  return res->mFont;
}

boost::shared_ptr<Image> ResourceManager::GetImage(const std::string& id) const {
  const auto found = mImageMap.find(id);
  if (found == mImageMap.end()) return {};
  return static_cast<const ImageRes&>(*found->second).mImage;
}

boost::shared_ptr<Font> ResourceManager::GetFont(const std::string& id) const {
  const auto found = mFontMap.find(id);
  if (found == mFontMap.end()) return {};
  return static_cast<const FontRes&>(*found->second).mFont;
}

boost::shared_ptr<Image> ResourceManager::GetImageThrow(const std::string& id) {
  const auto found = mImageMap.find(id);
  if (found != mImageMap.end()) {
    const auto& res = static_cast<const ImageRes&>(*found->second);
    // Does not load: a record that exists but holds no image yet is reported as not found. A
    // program record passes once its image has been set.
    if (LoadedImage(res) != nullptr) return res.mImage;
  }
  Fail("Image resource not found: " + id);
  // Carries the first recorded error, which may be older than this call: after a failed load of
  // one image, asking for another missing one throws the former's text.
  throw ResourceManagerException(mError);
}

int ResourceManager::GetSoundThrow(const std::string& id) {
  const auto found = mSoundMap.find(id);
  if (found != mSoundMap.end()) {
    const auto& res = static_cast<const SoundRes&>(*found->second);
    // -1 marks a sound not loaded, so a returned id is one the sound manager accepted.
    if (res.mSoundId != -1) return res.mSoundId;
  }
  Fail("Sound resource not found: " + id);
  throw ResourceManagerException(mError);
}

boost::shared_ptr<Font> ResourceManager::GetFontThrow(const std::string& id) {
  const auto found = mFontMap.find(id);
  if (found != mFontMap.end() && static_cast<const FontRes&>(*found->second).mFont) {
    return static_cast<const FontRes&>(*found->second).mFont;
  }
  Fail("Font resource not found: " + id);
  throw ResourceManagerException(mError);
}

}  // namespace Lark
