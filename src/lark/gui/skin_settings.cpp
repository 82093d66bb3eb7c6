/*
 * Keeps the skin module's settings in one structure that lives for the whole process. Setters
 * overwrite a field and do nothing more, so code that has already read a value is not told of the
 * change. The string getters return references into that structure, and a later setter call
 * changes the text seen through them. There is no lock around any of this.
 */
#include "lark/gui/skin_settings.h"

#include "foundation/files/path.h"
#include "lark/plain_name.h"

namespace nurax::lark {

namespace {

struct SkinSettings {
  std::string skin_file;
  std::string common_skin_file;
  std::string localization;
  std::string localized_skin_file;
  std::string resources_file = "properties/resources.xml";
  std::string localized_resources_file;
  std::string data_folder = default_data_folder;
  math::Dimensions2<int> screen_size;
  bool uses_group_resources = false;
};

// Built on the first call, so the defaults are in place even when a setter or getter runs during
// the start-up of another static object.
SkinSettings& settings() {
  static SkinSettings values;
  return values;
}

}  // namespace

void set_skin_file(const std::string& file_name) { settings().skin_file = file_name; }
const std::string& skin_file() { return settings().skin_file; }
void set_common_skin_file(const std::string& file_name) { settings().common_skin_file = file_name; }
const std::string& common_skin_file() { return settings().common_skin_file; }

void set_localization(const std::string& code) { settings().localization = plain_localization(code); }
const std::string& localization() { return settings().localization; }

void set_localized_skin_file(const std::string& file_name) { settings().localized_skin_file = file_name; }
const std::string& localized_skin_file() { return settings().localized_skin_file; }

void set_resources_file(const std::string& file_name) { settings().resources_file = file_name; }
const std::string& resources_file() { return settings().resources_file; }
void set_localized_resources_file(const std::string& file_name) { settings().localized_resources_file = file_name; }
const std::string& localized_resources_file() { return settings().localized_resources_file; }

// The arguments alone decide the result; the stored settings of the same names are not read. The
// stem is copied into a string because a string_view cannot be joined with +.
std::string derived_localized_resources_file(const std::string& resources_file, const std::string& localization) {
  std::string_view folder;
  std::string_view stem;
  std::string_view extension;
  split_path(resources_file, folder, stem, extension);
  return join_path(folder, std::string(stem) + "_" + localization, extension);
}

void set_data_folder(const std::string& folder) {
  // Empty stays empty (the current folder): a lone "/" would move every skin
  // file to the root of the file system.
  if (folder.empty() || folder.back() == '/') {
    settings().data_folder = folder;
    return;
  }
  // Readers put a file name straight after the folder, so "data" has to be stored as "data/" for
  // "a.png" to become "data/a.png".
  settings().data_folder = folder + "/";
}
const std::string& data_folder() { return settings().data_folder; }

void set_screen_size(int width, int height) { settings().screen_size = {width, height}; }
math::Dimensions2<int> screen_size() { return settings().screen_size; }

// Read by load_resources, which loads nothing while this is true, and by find_image and find_font,
// which then load by id.
bool skin_uses_group_resources() { return settings().uses_group_resources; }
void set_skin_uses_group_resources(bool on_demand) { settings().uses_group_resources = on_demand; }

}  // namespace nurax::lark
