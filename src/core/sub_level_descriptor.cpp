/*
 * Loads one sub-level from a chain of files: the sub-level file names a graphics settings file,
 * which SubLevelGraphics reads together with the frame file it names in turn. Each step that fails
 * leaves its reason in load_failure and stops the chain. The settings and graphics then serve as
 * the source of the rules handed to the game.
 */
#include "core/sub_level_descriptor.h"

#include "config/xml_value_map.h"
#include "core/level_files.h"

namespace nurax::ob::core {

struct SubLevelDescriptor::Impl {
  std::string id;
  SubLevelSettings settings;
  SubLevelGraphics graphics;
  std::string load_failure;
};

SubLevelDescriptor::SubLevelDescriptor() : impl_(std::make_unique<Impl>()) {}

// The copy is deep down to the settings and graphics objects. Declaring the copy operations also
// suppresses the implicit moves, so moving from a descriptor copies it and impl_ is never left
// null.
SubLevelDescriptor::SubLevelDescriptor(const SubLevelDescriptor& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}

SubLevelDescriptor& SubLevelDescriptor::operator=(const SubLevelDescriptor& other) {
  if (this != &other) *impl_ = *other.impl_;
  return *this;
}

SubLevelDescriptor::~SubLevelDescriptor() = default;

bool SubLevelDescriptor::load(const std::string& file) { return load(file, sublevels_graphics_settings_dir()); }

bool SubLevelDescriptor::load(const std::string& file, const std::string& graphics_folder) {
  lark::XmlValueMap sub_level;
  if (!load_level_file(sub_level, file)) {
    impl_->load_failure = level_file_exists(file) ? " cannot be read as XML" : " not found";
    return false;
  }

  std::string graphics_path;
  lark::XmlValueMap graphics_map;
  const std::string graphics_file = sub_level.get("sub-level/@graphics_settings");
  if (graphics_file.empty()) {
    impl_->load_failure = ": it names no graphics settings file";
    return false;
  }
  if (!resolve_level_path(graphics_folder, graphics_file, graphics_path)) {
    impl_->load_failure = ": its graphics settings file '" + graphics_file + "' leaves the graphics settings folder";
    return false;
  }
  if (!load_level_file(graphics_map, graphics_path)) {
    impl_->load_failure = ": its graphics settings file '" + graphics_path + "' " + level_file_fault(graphics_path);
    return false;
  }

  // Filled aside, so a failure or a raise below keeps the previous id, settings and graphics. Its
  // load_failure is empty, so moving it into place also clears an earlier reason.
  Impl d;
  d.id = sub_level.get("sub-level/@id");
  // The answer needs no test: the settings report bad values by raising and otherwise return true.
  d.settings.read(sub_level);
  if (!d.graphics.read(graphics_map, graphics_folder)) {
    impl_->load_failure = ": in its graphics settings file '" + graphics_path + "', " + d.graphics.read_failure();
    return false;
  }
  *impl_ = std::move(d);
  return true;
}

const std::string& SubLevelDescriptor::load_failure() const { return impl_->load_failure; }

const std::string& SubLevelDescriptor::id() const { return impl_->id; }
const SubLevelSettings& SubLevelDescriptor::settings() const { return impl_->settings; }
const SubLevelGraphics& SubLevelDescriptor::graphics() const { return impl_->graphics; }

logic::GameRules SubLevelDescriptor::game_rules() const {
  const SubLevelSettings& s = settings();
  logic::GameRules rules;
  rules.storage = s.storage();
  rules.bonus_min = s.bonus_range().first;
  rules.bonus_max = s.bonus_range().second;
  rules.coin_min = s.coin_range().first;
  rules.coin_max = s.coin_range().second;
  rules.coins_for_life = s.coins_for_life();
  rules.time_block_shoot = s.time_block_shoot();
  rules.desktop_lx = graphics().desktop_lx();
  rules.desktop_ly = graphics().desktop_ly();
  return rules;
}

}  // namespace nurax::ob::core
