/*
 * Plays a run of logos and lets them be skipped once the required groups are loaded. start queues
 * two fixed images and what scan_folder finds in two folders, and the found files enter the
 * screen's resource group before it is loaded. on_empty then takes logos from the front of the
 * queue until one loads, and calculate refreshes the skip permission. Without a group manager the
 * queue is still filled and the group steps are left out.
 */
#include "lark/gui/default_logo_screen.h"

#include <deque>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include <boost/shared_ptr.hpp>

#include "foundation/files/data_path.h"
#include "foundation/log/log.h"
#include "framework/graphics/image.h"
#include "framework/resource/framework_resources.h"
#include "framework/resource/resource_image.h"
#include "lark/gui/app_access.h"
#include "lark/gui/player_animation.h"
#include "lark/resource/resource_a3d.h"
#include "pak/pak_functions.h"
#include "platform/file_system.h"
#include "resources/group.h"
#include "resources/group_resource_manager.h"

namespace nurax::lark {

namespace {

constexpr int load_request_own = 3;
constexpr int load_request_required = 2;

// A folder reached through a link is not entered: the listing may not lead
// out of the data it starts in. Archive entries are never links.
bool is_linked_folder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_symlink(platform::host_path(path), error);
}

}  // namespace

class DefaultLogoScreen::Impl {
 public:
  explicit Impl(DefaultLogoScreen& screen) : owner(screen) {}

  DefaultLogoScreen& owner;
  // A set, so a group named twice is loaded once.
  std::set<std::string> required_groups;
  std::deque<PendingLogo> pending;
};

DefaultLogoScreen::DefaultLogoScreen() : impl_(std::make_unique<Impl>(*this)) {
  if (resources::GroupResourceManager* manager = group_resource_manager()) {
    manager->load_group(group_name, load_request_own);
  }
  set_resource_group(group_name);
}

DefaultLogoScreen::~DefaultLogoScreen() {
  if (resources::GroupResourceManager* manager = group_resource_manager()) manager->unload_group(group_name);
}

const std::deque<DefaultLogoScreen::PendingLogo>& DefaultLogoScreen::pending_logos() const { return impl_->pending; }

void DefaultLogoScreen::add_required_group(const std::string& name) { impl_->required_groups.insert(name); }

void DefaultLogoScreen::start() {
  impl_->pending.push_back({PendingLogo::image, "fsdata/splash2"});
  impl_->pending.push_back({PendingLogo::image, "fsdata/splash1"});
  resources::GroupResourceManager* manager = group_resource_manager();
  // Cleared before the scans add to the group, so entries of an earlier scan do not stay in it.
  if (manager != nullptr) manager->get_group(group_name)->clear();
  // The publisher's folder is not created: nothing is written beside the
  // program.
  scan_folder("publisher/logo", false);
  scan_folder("data/logo", false);
  if (manager != nullptr) {
    // Loading follows the scans, since they decide what the group holds.
    manager->load_group(group_name, load_request_own);
    for (const std::string& name : impl_->required_groups) manager->load_group(name, load_request_required);
  }
  LogoFaderScreen::start();
}

// The kind of a logo follows the depth of its folder: data/logo/a.png is queued as an image,
// data/logo/intro/b.a3d as an animation.
void DefaultLogoScreen::scan_folder(const std::string& folder, bool animations_only) {
  Lark::PakFindData entry;
  Lark::PakSearch* search = Lark::PakFindFirstFile((folder + (animations_only ? "/*.a3d" : "/*.*")).c_str(), &entry);
  if (search == nullptr) return;
  resources::GroupResourceManager* manager = group_resource_manager();
  const std::shared_ptr<resources::Group> group = manager != nullptr ? manager->get_group(group_name) : nullptr;
  do {
    const bool directory = (entry.attributes & Lark::pak_attribute_directory) != 0;
    // These two would lead back into the same or the parent folder. In a do loop, continue still
    // runs the condition, so the search moves on.
    if (directory && (entry.file_name == "." || entry.file_name == "..")) continue;
    const std::optional<std::string> path = resolve_data_path(folder, entry.file_name);
    if (!path) {
      default_error_log.message() << "Logo name refused in '" << folder << "': " << entry.file_name;
      continue;
    }
    if (directory) {
      if (!is_linked_folder(*path)) scan_folder(*path, true);
      continue;
    }
    const bool animation = animations_only;
    impl_->pending.push_back({animation ? PendingLogo::animation : PendingLogo::image, *path});
    if (group) group->add(animation ? ResourceA3d::type_name : Lark::ResourceImage::TypeName, *path, "");
  } while (Lark::PakFindNextFile(search, &entry));
  static_cast<void>(Lark::PakFindClose(search));
}

void DefaultLogoScreen::on_empty() {
  while (!impl_->pending.empty()) {
    // A copy, because pop_front destroys the element. Taking it out before loading means a logo
    // that fails is not tried again; the loop goes on to the next and returns after the first that
    // loads. With none left, nothing is added.
    const PendingLogo next = impl_->pending.front();
    impl_->pending.pop_front();
    try {
      if (next.kind == PendingLogo::image) {
        if (boost::shared_ptr<Lark::Image> image = Lark::GetImageResource(next.path)) {
          add_image(image);
          return;
        }
      } else if (boost::shared_ptr<a3d::Animation> animation = player_animation(next.path)) {
        add_animation(animation);
        return;
      }
    } catch (const std::exception& e) {
      // A logo that fails to load is dropped like a missing one.
      default_error_log.message() << "Logo not loaded: " << next.path << ": " << e.what();
    }
  }
}

void DefaultLogoScreen::calculate() {
  // Starts true, so with no required groups, or without a manager, the logos can be skipped at
  // once.
  bool loaded = true;
  if (const resources::GroupResourceManager* manager = group_resource_manager()) {
    for (const std::string& name : impl_->required_groups) loaded = loaded && manager->is_group_loaded(name);
  }
  // Set before the base step, so that step works with the current answer.
  set_skippable(loaded);
  LogoFaderScreen::calculate();
}

}  // namespace nurax::lark
