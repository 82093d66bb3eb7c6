// The skin's caches of images, animations, frame tables and fonts by file
// path. Loader threads share the first three: each has its own lock, shared
// by both skins.
#include <algorithm>
#include <locale>

#include "foundation/profile/profile.h"
#include "foundation/text.h"
#include "framework/app/crit_sect.h"
#include "framework/app/lark_app_base.h"
#include "framework/graphics/font.h"
#include "framework/graphics/image.h"
#include "framework/resource/framework_resources.h"
#include "framework/resource/resource_manager.h"
#include "lark/gui/animation_data.h"
#include "lark/gui/player_animation.h"
#include "lark/gui/resource_local_path.h"
#include "lark/gui/skin.h"

namespace nurax::lark {

namespace {

// The locks, in the order a thread may nest them: the animation-data lock
// before the image lock (the frame table of an image file fetches the
// image), never the other way; the animation lock and the group-load lock
// (skin_resource_groups.cpp) are never held with another. They are
// re-entrant, as the frame-table lookup by path enters its own lock again.
Lark::CritSect& animation_data_lock() {
  static Lark::CritSect lock;
  return lock;
}

Lark::CritSect& image_lock() {
  static Lark::CritSect lock;
  return lock;
}

Lark::CritSect& animation_lock() {
  static Lark::CritSect lock;
  return lock;
}

Lark::LarkAppBase* application() { return dynamic_cast<Lark::LarkAppBase*>(Lark::AppHooks::Current()); }

boost::shared_ptr<Lark::Image> app_image(const std::string& path) {
  Lark::LarkAppBase* app = application();
  return app != nullptr ? app->GetImage(path, true) : nullptr;
}

// The cache's entry for the path, or the load (the language's variant of
// the path first), stored unless no_cache.
template <class Value, class Load>
Value cached_load(std::map<std::string, Value>& cache, const std::string& path, bool no_cache, Load load) {
  const auto found = cache.find(path);
  if (found != cache.end()) {
    ProfileScope scope("exists in cache");
    return found->second;
  }
  Value loaded;
  {
    ProfileScope scope("load by resource_local_path");
    loaded = load(resource_local_path(path));
  }
  if (!loaded) {
    ProfileScope scope("load by orig path");
    loaded = load(path);
  }
  if (!no_cache) cache[path] = loaded;
  return loaded;
}

std::string font_key(const std::string& path) {
  std::string key = path;
  std::replace(key.begin(), key.end(), '\\', '/');
  return to_lower_copy(key, std::locale());
}

// The "_anim.dat" table of the image file; empty when it does not load.
boost::shared_ptr<AnimationData> frame_file_table(const std::string& image_path) {
  auto table = boost::shared_ptr<AnimationOptimizedData>(new AnimationOptimizedData);
  if (!table->load(animation_data_path(image_path))) return nullptr;
  return table;
}

}  // namespace

boost::shared_ptr<Lark::Image> Skin::get_image(const std::string& path, bool no_cache) {
  ProfileScope scope("Skin::get_image");
  const Lark::CritSectLock lock(image_lock());
  return cached_load(images_, path, no_cache, app_image);
}

boost::shared_ptr<a3d::Animation> Skin::get_a3d_animation(const std::string& path, bool no_cache) {
  ProfileScope scope("Skin::get_a3d_animation");
  const Lark::CritSectLock lock(animation_lock());
  return cached_load(animations_, path, no_cache, player_animation);
}

boost::shared_ptr<AnimationData> Skin::animation_data(const Lark::Image& image, bool no_cache) {
  const Lark::CritSectLock lock(animation_data_lock());
  // An image made in memory has no file to find a table by.
  if (image.mFilePath.empty()) return boost::shared_ptr<AnimationData>(new AnimationRegularData(image));
  const auto found = animation_data_.find(image.mFilePath);
  if (found != animation_data_.end()) return found->second;
  boost::shared_ptr<AnimationData> table = frame_file_table(image.mFilePath);
  if (!table) table.reset(new AnimationRegularData(image));
  if (!no_cache) animation_data_[image.mFilePath] = table;
  return table;
}

boost::shared_ptr<AnimationData> Skin::animation_data(const std::string& image_path, bool no_cache) {
  const Lark::CritSectLock lock(animation_data_lock());
  const auto found = animation_data_.find(image_path);
  if (found != animation_data_.end()) return found->second;
  if (boost::shared_ptr<AnimationData> table = frame_file_table(image_path)) {
    if (!no_cache) animation_data_[image_path] = table;
    return table;
  }
  const boost::shared_ptr<Lark::Image> image = get_image(image_path, true);
  return image ? animation_data(*image, no_cache) : nullptr;
}

void Skin::clear_image_cache() {
  const Lark::CritSectLock lock(image_lock());
  images_.clear();
}

void Skin::clear_animation_cache() {
  const Lark::CritSectLock lock(animation_lock());
  animations_.clear();
}

boost::shared_ptr<Lark::Font> Skin::get_font_by_path(const std::string& path, bool no_cache) {
  const std::string key = font_key(path);
  if (key.empty()) return nullptr;
  for (const std::string& name : {resource_local_path(key), key}) {
    const auto found = fonts_.find(name);
    if (found != fonts_.end()) return found->second;
  }
  boost::shared_ptr<Lark::Font> font = Lark::GetFontResource(key);
  if (font && !no_cache) fonts_[key] = font;
  return font;
}

void Skin::fill_font_cache() {
  if (resources_ == nullptr) return;
  const Lark::CritSectLock lock(image_lock());
  for (const auto& [id, record] : resources_->GetFontMap()) {
    const auto& font = static_cast<const Lark::ResourceManager::FontRes&>(*record);
    if (font.mFont) fonts_[font_key(font.mPath)] = font.mFont;
  }
}

void Skin::clear_font_cache() {
  const Lark::CritSectLock lock(image_lock());
  fonts_.clear();
}

}  // namespace nurax::lark
