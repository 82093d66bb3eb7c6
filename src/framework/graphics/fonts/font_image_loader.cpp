/*
 * Keeps one process-wide image loader behind a mutex and passes image requests to it.
 */
#include "framework/graphics/fonts/font_image_loader.h"

#include <mutex>

namespace Lark {
namespace {

std::mutex loader_lock;
FontImageLoader& Loader() {
  static FontImageLoader loader;
  return loader;
}

}  // namespace

void SetFontImageLoader(FontImageLoader loader) {
  const std::lock_guard<std::mutex> lock(loader_lock);
  Loader() = std::move(loader);
}

boost::shared_ptr<Image> LoadFontImage(const std::string& path, bool lookForAlpha) {
  FontImageLoader loader;
  {
    const std::lock_guard<std::mutex> lock(loader_lock);
    // The loader is copied under the lock but called outside it, so a slow load does not block
    // other threads.
    loader = Loader();
  }
  if (!loader) return {};
  return loader(path, lookForAlpha);
}

}  // namespace Lark
