/*
 * Builds the state behind a session and keeps the current player's data tied to its files.
 * Construction settles the folders first, loads the level database and the results table from
 * them, and then refuses the database unless its ids are present and unique. Later calls work on
 * the current profile: choosing one records its name and may give it campaign state, and asking
 * for the saved game's path may create an id. Both go through save_profiles as soon as they have
 * added something, so that the store on disk keeps up with memory.
 */
#include "core/session_impl.h"

#include <boost/make_shared.hpp>
#include <exception>
#include <set>

#include "config/config.h"
#include "config/config_value.h"
#include "core/campaign_player.h"
#include "core/level_descriptor.h"
#include "core/level_files.h"
#include "core/profile.h"
#include "core/profiles.h"
#include "core/sub_level_descriptor.h"
#include "foundation/exception.h"
#include "foundation/log/log.h"
#include "platform/app_data_folders.h"

namespace nurax::ob::core {

namespace {

constexpr const char* default_levels_dir = "data/levels-xml";
const lark::ConfigValueReadOnly<std::string> levels_dir("levels/@dir", default_levels_dir);

const LogChannel session_log("Core.Session_Impl_", log_info_flag, 0);
const LogChannel session_warning_log("Core.Session_Impl_", log_warning_flag, 0);

constexpr const char* last_logged_key = "profiles/@last_logged";
constexpr const char* results_file = "saves\\results.bin";
constexpr std::uint32_t results_row_limit = 10;
constexpr const char* autosave_sub_folder = "saves\\autosave";

// An empty folder stays empty, since adding a separator would turn it into the root. Either slash
// counts as an ending: "C:\data" becomes "C:\data/", while "C:\data\" is kept.
std::string with_separator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

std::string levels_folder(const SessionFolders& folders) {
  if (!folders.levels.empty()) return folders.levels;
  // Before the configuration is loaded the value is empty; the levels must
  // still never be looked for at the file system's root.
  const std::string configured = levels_dir.value();
  return configured.empty() ? std::string(default_levels_dir) : configured;
}

std::string graphics_folder(const SessionFolders& folders) {
  return folders.graphics.empty() ? sublevels_graphics_settings_dir() : folders.graphics;
}

// The fallback is called only when no folder was given, so a session with its own folders does not
// ask the platform for one.
std::string or_default(const std::string& folder, std::string (*fallback)()) {
  return with_separator(folder.empty() ? fallback() : folder);
}

}  // namespace

// No separator is added here, so the application-data folder must already end with one. A
// session's own user_data folder plays no part; saved_game_path uses that one.
std::string autosave_folder() { return Lark::GetAppDataFolder() + autosave_sub_folder; }

// Members are set in the order the class declares them: the folders precede the results table
// whose path is built from them, and steps comes after it, which is why results takes
// folders.steps and not the member.
Session_Impl_::Session_Impl_(Session& owner, Profiles& profiles, const SessionFolders& folders)
    : machine_data(or_default(folders.machine_data, &Lark::GetCommonAppDataFolder)),
      user_data(or_default(folders.user_data, &Lark::GetAppDataFolder)),
      owner(owner),
      profiles(profiles),
      levels(levels_folder(folders), graphics_folder(folders)),
      results(machine_data + results_file, results_row_limit, folders.steps),
      steps(folders.steps) {
  check_levels_invariant();
}

Session_Impl_::~Session_Impl_() = default;

SingleSession_Impl_::~SingleSession_Impl_() = default;

void Session_Impl_::check_levels_invariant() const {
  session_log.message() << "Levels invariant check begin";
  session_log.message() << "Whether to check up all levels have guids";
  for (unsigned i = 0; i < levels.count(); ++i) {
    const LevelDescriptor& level = levels.get(i);
    // Counts all faults of one level before raising: a level at index 4 without an id, holding two
    // sub-levels without ids, gives "Found 3 error(s) during loading level: 4".
    unsigned errors = level.id().empty() ? 1 : 0;
    for (unsigned s = 0; s < level.sub_level_count(); ++s) {
      if (level.get(s).id().empty()) ++errors;
    }
    if (errors != 0) {
      const std::string name = level.id().empty() ? std::to_string(i) : level.id();
      throw_runtime_error(NURAX_HERE,
                          ("Found " + std::to_string(errors) + " error(s) during loading level: " + name).c_str());
    }
  }
  session_log.message() << "Whether to check up guids of levels and sub-levels are unique";
  // Levels and sub-levels share one set, so a sub-level that repeats its own level's id raises
  // too. The first pass has already ruled out empty ids, which would otherwise show up here as
  // duplicates.
  std::set<std::string> ids;
  const auto insert = [&ids](const std::string& id) {
    if (!ids.insert(id).second) {
      throw_runtime_error(NURAX_HERE, ("Guid " + id + " duplicated").c_str());
    }
  };
  for (unsigned i = 0; i < levels.count(); ++i) {
    const LevelDescriptor& level = levels.get(i);
    insert(level.id());
    for (unsigned s = 0; s < level.sub_level_count(); ++s) insert(level.get(s).id());
  }
  session_log.message() << "Levels invariant check end";
}

void Session_Impl_::set_current_profile(const boost::shared_ptr<Profile>& profile) {
  current_profile = profile;
  // Clearing the player leaves the remembered name in both configurations.
  if (!profile) return;
  // The user configuration outlives the run; the application one is where
  // the name is looked up by the rest of this run as well.
  lark::Config::application().set<std::string>(last_logged_key, profile->name());
  lark::Config::user().set<std::string>(last_logged_key, profile->name());
  if (profile->has_campaign_player()) return;
  profile->add_property(boost::make_shared<CampaignPlayer>());
  static_cast<void>(save_profiles());
}

std::string Session_Impl_::saved_game_path() const {
  if (!current_profile) return {};
  const boost::shared_ptr<CampaignPlayer> player = current_profile->property<CampaignPlayer>();
  if (!player) return {};
  // Asking for the name can create the id, so the old id is kept to tell whether the profile
  // changed and needs saving.
  const std::string before = player->saved_game_id();
  const std::string name = player->saved_game_name();
  // save_profiles logs a failure; the id then goes with the next save.
  if (player->saved_game_id() != before) static_cast<void>(save_profiles());
  // With user_data "C:/u/" this gives "C:/u/saves\autosave/" and then the name; the mixed
  // separators are both accepted by Windows.
  return user_data + autosave_sub_folder + "/" + name;
}

bool Session_Impl_::save_profiles() const {
  try {
    profiles.save();
    return true;
  } catch (const std::exception& e) {
    // The state stays in memory and goes with the next save.
    session_warning_log.message() << "profiles not saved: " << e.what();
    return false;
  }
}

std::string Session_Impl_::last_profile_name() const {
  const lark::Config& user = lark::Config::user();
  if (user.has(last_logged_key)) return user.get_string(last_logged_key);
  return lark::Config::application().get_string(last_logged_key);
}

}  // namespace nurax::ob::core
