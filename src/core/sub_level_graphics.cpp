/*
 * Turns two flattened XML files, the graphics settings and the frame file they name, into the
 * picture data of a sub-level. The reader resolves and loads the frame file first, collects
 * numbered elements and single attributes into a fresh record, checks the collected paths, and
 * only then replaces the current record. The accessors serve that record, so what they return
 * changes with the next successful read. Index accessors raise on an index outside their list.
 */
#include "core/sub_level_graphics.h"

#include <optional>
#include <vector>

#include "config/xml_value_map.h"
#include "core/level_files.h"
#include "foundation/exception.h"

namespace nurax::ob::core {

namespace {

using SpriteList = std::vector<std::shared_ptr<SubLevelSpriteDescriptor>>;

std::string numbered(const char* prefix, unsigned index) { return prefix + std::to_string(index); }

// An element counts as present only when its id is not empty, so an element with other attributes
// but no id is treated as absent.
bool has_id(const lark::XmlValueMap& map, const std::string& prefix) {
  return !map.get((prefix + "/@id").c_str()).empty();
}

// "sub-level/sprites/sprite0", "...sprite1", ... up to the first without an id.
SpriteList read_sprites(const lark::XmlValueMap& map) {
  SpriteList sprites;
  // Numbering must start at 0 and have no gaps: with sprite0, sprite1 and sprite3 in the file, the
  // loop stops at sprite2 and returns two sprites.
  for (unsigned i = 0;; ++i) {
    const std::string prefix = numbered("sub-level/sprites/sprite", i);
    if (!has_id(map, prefix)) return sprites;
    auto sprite = std::make_shared<SubLevelSpriteDescriptor>();
    sprite->read(map, prefix);
    sprites.push_back(std::move(sprite));
  }
}

// The first picture or way path that would leave the folder the view opens
// it under (sprite ids name image files under its sprites folder).
std::optional<std::string> path_leaving_folder(const SpriteList& frame_sprites, const SpriteList& sprites,
                                               const std::vector<std::string>& files) {
  // Frame sprites are checked before the other sprites, and the single files last, so with several
  // bad paths the first in this order is the one reported.
  for (const SpriteList* list : {&frame_sprites, &sprites}) {
    for (const auto& sprite : *list) {
      if (!is_contained_path(sprite->id())) return sprite->id();
    }
  }
  for (const std::string& file : files) {
    if (!is_contained_path(file)) return file;
  }
  return std::nullopt;
}

}  // namespace

// The two sprite lists hold shared pointers, so copying this record copies pointers to the same
// descriptors, while animated sprites and portals are copied by value. A change to a descriptor
// after reading would therefore show in each copy of the graphics.
struct SubLevelGraphics::Impl {
  SpriteList frame_sprites;
  SpriteList sprites;
  std::vector<AnimatedSpriteDescriptor> animated_sprites;
  std::vector<PortalDescriptor> portals;
  std::string background_image;
  float desktop_lx = 0.0f;
  float desktop_ly = 0.0f;
  std::string way_file;
  std::string contour_file;
  float platform_position_y = 0.0f;
  float platform_limit_left = 0.0f;
  float platform_limit_right = 0.0f;
  std::string read_failure;
};

SubLevelGraphics::SubLevelGraphics() : impl_(std::make_unique<Impl>()) {}

SubLevelGraphics::SubLevelGraphics(const SubLevelGraphics& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}

// Assigning the record in place keeps impl_ itself, so it stays non-null for the life of the
// object.
SubLevelGraphics& SubLevelGraphics::operator=(const SubLevelGraphics& other) {
  if (this != &other) *impl_ = *other.impl_;
  return *this;
}

SubLevelGraphics::~SubLevelGraphics() = default;

bool SubLevelGraphics::read(const lark::XmlValueMap& map) { return read(map, sublevels_graphics_settings_dir()); }

bool SubLevelGraphics::read(const lark::XmlValueMap& map, const std::string& graphics_folder) {
  std::string frame_path;
  lark::XmlValueMap frame;
  const std::string frame_file = map.get("sub-level/settings/frame/@file");
  // The name is resolved against the folder before anything is opened, so a frame file outside it
  // is refused unread.
  if (!resolve_level_path(graphics_folder, frame_file, frame_path)) {
    impl_->read_failure = "its frame file '" + frame_file + "' leaves the graphics settings folder";
    return false;
  }
  if (!load_level_file(frame, frame_path)) {
    impl_->read_failure = "its frame file '" + frame_path + "' " + level_file_fault(frame_path);
    return false;
  }

  // Collected aside: a number that does not convert raises from level_value below, and the current
  // record must then still be whole.
  Impl d;
  // Both files use the same "sub-level/sprites/sprite" paths; which map is passed decides whether
  // a sprite belongs to the frame or to the sub-level.
  d.frame_sprites = read_sprites(frame);
  d.sprites = read_sprites(map);
  for (unsigned i = 0;; ++i) {
    const std::string prefix = numbered("sub-level/animated_sprites/sprite", i);
    if (!has_id(map, prefix)) break;
    // The new element is read in place, in the list's own storage.
    d.animated_sprites.emplace_back().read(map, prefix);
  }
  for (unsigned i = 0;; ++i) {
    const std::string prefix = numbered("sub-level/portals/portal", i);
    // The id of the first end alone decides whether a portal exists; the second end is read
    // without such a test. As with sprites, the first gap in the numbering ends the list.
    if (!has_id(map, prefix + "/portal_first")) break;
    PortalDescriptor& portal = d.portals.emplace_back();
    portal.first.read(map, prefix + "/portal_first");
    portal.second.read(map, prefix + "/portal_second");
  }
  d.background_image = map.get("sub-level/settings/@background-image");
  // An absent number becomes 0 and does not fail the read.
  d.desktop_lx = level_value<float>(map, "sub-level/settings/@desktop_lx", 0.0f);
  d.desktop_ly = level_value<float>(map, "sub-level/settings/@desktop_ly", 0.0f);
  d.way_file = map.get("sub-level/settings/way/@file");
  d.contour_file = map.get("sub-level/settings/contour/@file");
  d.platform_position_y = level_value<float>(map, "sub-level/settings/platform/@position_y", 0.0f);
  d.platform_limit_left = level_value<float>(map, "sub-level/settings/platform/@limit_left", 0.0f);
  d.platform_limit_right = level_value<float>(map, "sub-level/settings/platform/@limit_right", 0.0f);

  // The view opens these under its own folders.
  if (const auto leaving =
          path_leaving_folder(d.frame_sprites, d.sprites, {d.background_image, d.way_file, d.contour_file})) {
    // Only the reason is written to the current record; everything collected in d is dropped.
    impl_->read_failure = "the path '" + *leaving + "' leaves the data folder";
    return false;
  }
  *impl_ = std::move(d);
  // The record moved in has an empty read_failure, which clears the reason of an earlier failed
  // read.
  return true;
}

const std::string& SubLevelGraphics::read_failure() const { return impl_->read_failure; }

unsigned SubLevelGraphics::frame_sprite_count() const { return static_cast<unsigned>(impl_->frame_sprites.size()); }

// The descriptor is owned by shared pointer, so the returned reference stays good as long as this
// object or a copy still holds that descriptor.
const SubLevelSpriteDescriptor& SubLevelGraphics::frame_sprite(unsigned index) const {
  if (index >= impl_->frame_sprites.size()) {
    throw_runtime_error(NURAX_HERE, "Attempt to take non-existent frame sprite");
  }
  return *impl_->frame_sprites[index];
}

unsigned SubLevelGraphics::sprite_count() const { return static_cast<unsigned>(impl_->sprites.size()); }

const SubLevelSpriteDescriptor& SubLevelGraphics::sprite(unsigned index) const {
  if (index >= impl_->sprites.size()) throw_runtime_error(NURAX_HERE, "Attempt to take non-existent sprite");
  return *impl_->sprites[index];
}

unsigned SubLevelGraphics::animated_sprite_count() const {
  return static_cast<unsigned>(impl_->animated_sprites.size());
}

// These elements live directly in the vector, so a successful read or an assignment to this object
// can leave the returned reference dangling; take it anew afterwards.
const AnimatedSpriteDescriptor& SubLevelGraphics::animated_sprite(unsigned index) const {
  if (index >= impl_->animated_sprites.size()) {
    throw_runtime_error(NURAX_HERE, "Attempt to take non-existent animated_sprite");
  }
  return impl_->animated_sprites[index];
}

unsigned SubLevelGraphics::portal_count() const { return static_cast<unsigned>(impl_->portals.size()); }

const PortalDescriptor& SubLevelGraphics::portal_descriptor(unsigned index) const {
  if (index >= impl_->portals.size()) throw_runtime_error(NURAX_HERE, "Attempt to take non-existent portal");
  return impl_->portals[index];
}

// The string returned belongs to the record: a later successful read changes its text under a
// caller that kept the reference.
const std::string& SubLevelGraphics::background_image() const { return impl_->background_image; }
float SubLevelGraphics::desktop_lx() const { return impl_->desktop_lx; }
float SubLevelGraphics::desktop_ly() const { return impl_->desktop_ly; }
const std::string& SubLevelGraphics::way_file() const { return impl_->way_file; }
const std::string& SubLevelGraphics::contour_file() const { return impl_->contour_file; }
float SubLevelGraphics::platform_position_y() const { return impl_->platform_position_y; }
float SubLevelGraphics::platform_limit_left() const { return impl_->platform_limit_left; }
float SubLevelGraphics::platform_limit_right() const { return impl_->platform_limit_right; }

}  // namespace nurax::ob::core
