// Lark::AtlasRegistry: images that are rectangles of shared atlas textures
// through their ".ilnk" links; each texture is loaded once and kept while
// views of it live. Safe to call from loader threads.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

namespace Lark {

class MemoryImage;

class AtlasRegistry {
 public:
  struct UseRecord {
    std::string mTexturePath;
    std::int32_t mUseCount = 0;
  };

  // A new view of the atlas that the image path's link names, the atlas
  // loaded (pixels set with updateAlpha) when no view holds it yet; empty
  // when there is no link, its texture does not load, or the link names a
  // path outside the data or a rectangle outside the atlas.
  [[nodiscard]] static boost::shared_ptr<MemoryImage> GetImage(const std::string& path, bool updateAlpha);
  // Gives back one use of an atlas; the last one drops it from the cache.
  // Destroyed views call it.
  static void Release(MemoryImage* atlas);
  // Forgets every link, texture and use.
  static void Clear();
  // The atlas's use record, made empty when it has none.
  static UseRecord UseCount(MemoryImage* atlas);
};

}  // namespace Lark
