/*
 * Looks up texture images by a key of folder and stem, and calls the loader only when no live
 * image is stored under that key. All callers share one cache, whose mutex guards each access to
 * the map but is not held while the loader runs. Entries are weak, so a key can outlive its image
 * and then leads to a fresh load.
 */
#include "a3d/load/texture_image_cache.h"

#include <locale>
#include <map>
#include <mutex>
#include <optional>

#include <boost/weak_ptr.hpp>

#include "a3d/load/a3d_load_log.h"
#include "a3d/load/data_files.h"
#include "foundation/text.h"
#include "framework/graphics/image.h"
#include "platform/window/message_box_sdl.h"

namespace nurax::lark::a3d {

namespace {

struct TextureImageCache {
  std::mutex lock;
  std::map<std::string, boost::weak_ptr<Lark::Image>> images;
};

TextureImageCache& cache() {
  static TextureImageCache instance;
  return instance;
}

std::string normalised(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return to_lower_copy(text, std::locale());
}

}  // namespace

boost::shared_ptr<Lark::Image> find_texture_image(const std::string& name, const std::string& folder,
                                                  AnimationLoaderBase& loader, std::int32_t report_mode) {
  std::string dir = normalised(folder);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string file = normalised(name);
  if (file.empty()) return {};
  const std::size_t dot = file.rfind('.');
  const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
  // Folder "FX\Fire" and name "Skin.PNG" give the key "fx/fire/skin", so different spellings and
  // extensions of one texture share an entry.
  const std::string key = dir + stem;
  TextureImageCache& shared = cache();
  {
    const std::lock_guard<std::mutex> guard(shared.lock);
    const auto found = shared.images.find(key);
    if (found != shared.images.end()) {
      if (boost::shared_ptr<Lark::Image> image = found->second.lock()) return image;
    }
  }
  // Names from the file stay inside the data root.
  const std::optional<std::string> path = data_file_path(dir, stem);
  // Runs without the lock: std::mutex is not recursive, so a loader that looked up a texture
  // itself could deadlock. Two threads may both load one key; the later store replaces the
  // earlier.
  boost::shared_ptr<Lark::Image> image = path ? loader.load_image(*path) : nullptr;
  if (!image && (report_mode == report_log || report_mode == report_message_box)) {
    const std::string text = "File :" + key + " not found!";
    if (report_mode == report_log) {
      a3d_load_log.message_as("animationA3d", 0) << text;
    } else {
      platform::MessageBoxA(nullptr, text.c_str(), "Error", platform::MB_OK);
    }
    return {};
  }
  const std::lock_guard<std::mutex> guard(shared.lock);
  // In silent mode a null image is stored too; that entry cannot be locked, so the next lookup
  // asks the loader again.
  shared.images[key] = image;
  return image;
}

void clear_video_image_cache() {
  TextureImageCache& shared = cache();
  const std::lock_guard<std::mutex> guard(shared.lock);
  shared.images.clear();
}

// Keys whose images have gone are counted as well.
std::size_t texture_image_cache_size() {
  TextureImageCache& shared = cache();
  const std::lock_guard<std::mutex> guard(shared.lock);
  return shared.images.size();
}

}  // namespace nurax::lark::a3d
