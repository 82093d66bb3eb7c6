/*
 * Turns an image path into a view of a shared atlas texture and counts how many views use each
 * atlas. GetImage finds the link, resolves its texture path, reuses or decodes the atlas, checks
 * the rectangle, then records the use. The texture and use maps change together under one lock, so
 * a count belongs to the atlas stored under its path. File reading and decoding run unlocked,
 * which is why a result is looked up again when it is stored.
 */
#include "framework/graphics/image_files/atlas_registry.h"

#include <boost/make_shared.hpp>
#include <map>
#include <mutex>
#include <optional>

#include "framework/graphics/atlas_release.h"
#include "framework/graphics/image_files/get_image.h"
#include "framework/graphics/image_files/image_link.h"
#include "framework/graphics/image_log.h"
#include "framework/graphics/memory_image.h"

namespace Lark {

namespace {

void ReleaseFromView(Image* atlas);

// The process's registry. Images are never destroyed under mLock: a view's
// destructor comes back through Release.
struct AtlasState {
  // The hook is set for as long as the maps exist and cleared before they are destroyed.
  AtlasState() { SetAtlasReleaseHook(ReleaseFromView); }
  ~AtlasState() { SetAtlasReleaseHook(nullptr); }
  AtlasState(const AtlasState&) = delete;
  AtlasState& operator=(const AtlasState&) = delete;

  std::mutex mLock;
  std::map<std::string, boost::shared_ptr<MemoryImage>> mTextures;
  std::map<MemoryImage*, AtlasRegistry::UseRecord> mUses;
  std::map<std::string, ImageLink> mLinks;
};

// Made on first use, which comes before any view exists.
AtlasState& State() {
  static AtlasState state;
  return state;
}

void ReleaseFromView(Image* atlas) {
  if (auto* memory = dynamic_cast<MemoryImage*>(atlas)) AtlasRegistry::Release(memory);
}

// The sums are widened to 64 bits so that a huge offset cannot wrap round and pass. In an atlas
// 256 wide, x 192 with width 64 ends at 256 and fits; width 65 does not.
bool IsInside(const Rect& rect, const MemoryImage& atlas) {
  return rect.mX >= 0 && rect.mY >= 0 && rect.mWidth > 0 && rect.mHeight > 0 &&
         std::int64_t{rect.mX} + rect.mWidth <= atlas.GetWidth() &&
         std::int64_t{rect.mY} + rect.mHeight <= atlas.GetHeight();
}

// The link of linkPath, parsed once and cached; nullopt when there is no
// link file, which is tested again on the next call.
std::optional<ImageLink> FindLink(AtlasState& state, const std::string& linkPath) {
  {
    const std::lock_guard lock(state.mLock);
    const auto found = state.mLinks.find(linkPath);
    if (found != state.mLinks.end()) return found->second;
  }
  std::optional<ImageLink> link = ReadImageLink(linkPath);
  if (!link) return std::nullopt;
  const std::lock_guard lock(state.mLock);
  // If another thread stored the same link meanwhile, emplace keeps that entry and this returns
  // it.
  return state.mLinks.emplace(linkPath, *link).first->second;
}

boost::shared_ptr<MemoryImage> LoadAtlas(const std::string& texturePath, bool updateAlpha) {
  const std::unique_ptr<ImageLib::Image> decoded = ImageLib::GetImage(texturePath, true);
  if (!decoded) return {};
  auto atlas = boost::make_shared<MemoryImage>();
  atlas->mFilePath = texturePath;
  atlas->SetBits(decoded->mBits.get(), decoded->mWidth, decoded->mHeight, updateAlpha);
  return atlas;
}

}  // namespace

boost::shared_ptr<MemoryImage> AtlasRegistry::GetImage(const std::string& path, bool updateAlpha) {
  AtlasState& state = State();
  const std::string linkPath = ImageLinkPath(path);
  const std::optional<ImageLink> link = FindLink(state, linkPath);
  if (!link) return {};
  const std::optional<std::string> texturePath = ResolveLinkTexture(ImageLinkFolder(path), link->mTexture);
  if (!texturePath) {
    image_error_log.message() << "Image link " << linkPath << " names a texture outside the data: " << link->mTexture;
    return {};
  }

  auto view = boost::make_shared<MemoryImage>();
  boost::shared_ptr<MemoryImage> atlas;
  {
    const std::lock_guard lock(state.mLock);
    const auto found = state.mTextures.find(*texturePath);
    if (found != state.mTextures.end()) atlas = found->second;
  }
  // Decoded outside the lock: views die on other threads meanwhile. Of two
  // threads loading one texture, the first to store it wins.
  boost::shared_ptr<MemoryImage> loaded;
  if (!atlas) {
    loaded = LoadAtlas(*texturePath, updateAlpha);
    if (!loaded) return {};
    atlas = loaded;
  }
  // Tested before anything is stored or counted, so a bad rectangle leaves the maps as they were.
  if (!IsInside(link->mRect, *atlas)) {
    image_error_log.message() << "Image link " << linkPath << " names a rectangle outside " << *texturePath;
    return {};
  }
  {
    const std::lock_guard lock(state.mLock);
    // The atlas found earlier may have been dropped since, or another thread may have stored its
    // own. If the path is free, this atlas goes in with a count of 1; otherwise the stored one is
    // adopted and its count raised. A losing decode stays held by loaded, so it is not destroyed
    // under the lock.
    const auto [stored, inserted] = state.mTextures.emplace(*texturePath, atlas);
    if (inserted) {
      state.mUses[atlas.get()] = UseRecord{*texturePath, 1};
    } else {
      atlas = stored->second;
      ++state.mUses[atlas.get()].mUseCount;
    }
  }
  view->mAtlasRegistered = true;
  view->set_atlas(atlas, link->mRect);
  return view;
}

void AtlasRegistry::Release(MemoryImage* atlas) {
  AtlasState& state = State();
  boost::shared_ptr<MemoryImage> dropped;  // freed after the lock, when no view keeps it
  const std::lock_guard lock(state.mLock);
  const auto use = state.mUses.find(atlas);
  if (use == state.mUses.end()) return;
  // The comparison sees the count before the decrement: 2 becomes 1 and returns, while 1 goes on
  // to drop the atlas.
  if (use->second.mUseCount-- != 1) return;
  const auto texture = state.mTextures.find(use->second.mTexturePath);
  if (texture != state.mTextures.end() && texture->second.get() == atlas) {
    dropped = std::move(texture->second);
    state.mTextures.erase(texture);
  }
  // Erased last, because the texture lookup above reads the path out of this record.
  state.mUses.erase(use);
}

void AtlasRegistry::Clear() {
  AtlasState& state = State();
  // Declared before the lock, so the swapped-out textures are destroyed after it is released.
  std::map<std::string, boost::shared_ptr<MemoryImage>> textures;
  const std::lock_guard lock(state.mLock);
  textures.swap(state.mTextures);
  state.mUses.clear();
  state.mLinks.clear();
}

AtlasRegistry::UseRecord AtlasRegistry::UseCount(MemoryImage* atlas) {
  AtlasState& state = State();
  const std::lock_guard lock(state.mLock);
  return state.mUses[atlas];
}

}  // namespace Lark
