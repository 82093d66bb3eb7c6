/*
 * Loads a group one record per call while counting progress, and swaps a sound's path for its
 * localized one when such a file exists. start_loading must come first, since it sets the current
 * group and both counts. load_next is then repeated, with skip_failed after a raised error.
 */
#include "lark/resource/resource_manager.h"

#include "foundation/exception.h"
#include "foundation/profile/profile.h"
#include "pak/pak_functions.h"
#include "platform/directory_listing.h"
#include "platform/file_system.h"

namespace nurax::lark {

ResourceManager::ResourceManager(Lark::LarkAppBase* app) : Lark::ResourceManager(app) {}

ResourceManager::~ResourceManager() = default;

bool ResourceManager::DoLoadImage(ImageRes* res) { return Lark::ResourceManager::DoLoadImage(res); }

bool ResourceManager::DoLoadFont(FontRes* res) { return Lark::ResourceManager::DoLoadFont(res); }

bool ResourceManager::DoLoadSound(SoundRes* res) {
  const std::string local = local_path_ ? local_path_(res->mPath) : res->mPath;
  // The path is replaced in the record itself, so the base loader reads the localized file.
  if (localized_file_exists(local)) res->mPath = local;
  return Lark::ResourceManager::DoLoadSound(res);
}

void ResourceManager::start_loading(const std::string& group) {
  // Clears the error of an earlier load too.
  StartLoadResources(group);
  loaded_ = 0;
  total_ = GetNumResources(group);
}

bool ResourceManager::load_next() {
  ProfileScope scope("ResourceManager::load_next()");
  // This branch returns true on each call, so a loop has to stop on equal counts here.
  if (group_resource_mode_ && group_resource_mode_()) {
    loaded_ = total_;
    return true;
  }
  if (LoadNextResource()) {
    ++loaded_;
    return true;
  }
  // LoadNextResource also returns false on failure; only the error state tells that from the
  // group's end.
  if (HadError()) {
    const std::string text = "Can't load resources" + GetErrorText();
    throw_runtime_error(NURAX_HERE, text.c_str());
  }
  MarkGroupLoaded(GetCurrentGroup());
  return false;
}

void ResourceManager::skip_failed() {
  if (!HadError()) return;
  ClearError();
  // With 3 of 10 counted and the fourth record failed, the count becomes 4; it cannot pass the
  // total.
  if (loaded_ < total_) ++loaded_;
}

bool localized_file_exists(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of("\\/");
  // A dot in a folder name is no extension: "a.b/c" is listed as "a.b/c.*".
  const bool has_extension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
  for (const platform::DirectoryEntry& entry : platform::list_directory(has_extension ? path : path + ".*")) {
    if ((entry.attributes & platform::attribute_directory) == 0) return true;
  }
  Lark::PakFile* file = Lark::PakFOpen(path.c_str(), "r");
  if (file == nullptr) return false;
  Lark::PakFClose(file);
  return true;
}

}  // namespace nurax::lark
