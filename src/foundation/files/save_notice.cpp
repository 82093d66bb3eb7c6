#include "foundation/files/save_notice.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/log/log.h"
#include "platform/app_data_folders.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/save_set.h"

namespace nurax {

namespace {

bool lies_in(const std::string& path, std::string folder) {
  if (folder.empty()) return false;
  if (folder.back() != '/') folder += '/';
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

// The game's data folders, per-user and machine-wide, where the player's
// progress is kept.
bool in_data_folder(const std::string& path) {
  return lies_in(path, platform::host_path(Lark::GetAppDataFolder())) ||
         lies_in(path, platform::host_path(Lark::GetCommonAppDataFolder()));
}

// The game's own folders: its data folders, and its per-user configuration
// (the settings store).
bool in_game_folder(const std::string& path) {
  return in_data_folder(path) || lies_in(path, platform::user_config_folder());
}

// The folder that refused the save of path: a folder the save would have
// made does not exist, so it is the nearest one that does.
std::string refusing_folder(const std::string& path) {
  std::string folder = path.substr(0, path.find_last_of('/') + 1);
  while (folder.size() > 1 && !platform::path_status(folder).directory) {
    folder.erase(folder.find_last_of('/', folder.size() - 2) + 1);
  }
  return folder;
}

// The folders of the game's data folders that this user may not write to,
// each ending with '/', in order; links are not followed. The folders that
// refuse the player's saves, found when the first of them refuses one: the
// others would refuse theirs later in the session, after the box has told.
std::vector<std::string> unwritable_data_folders() {
  std::vector<std::string> found;
  for (const std::string& root :
       {platform::host_path(Lark::GetAppDataFolder()), platform::host_path(Lark::GetCommonAppDataFolder())}) {
    if (root.empty()) continue;
    std::error_code error;
    std::vector<std::string> folders = {root.back() == '/' ? root : root + '/'};
    for (auto entry = std::filesystem::recursive_directory_iterator(root, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
      if (entry->is_directory(error) && !entry->is_symlink(error)) folders.push_back(entry->path().string() + '/');
    }
    for (const std::string& folder : folders) {
      const bool seen = std::find(found.begin(), found.end(), folder) != found.end();
      if (!seen && platform::path_status(folder).directory &&
          ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) {
        found.push_back(folder);
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// "the folder 'a'", "the folders 'a' and 'b'", "the folders 'a', 'b' and 'c'";
// the same of files.
std::string names_phrase(const std::string& kind, const std::vector<std::string>& names) {
  std::string phrase = "the " + kind + (names.size() == 1 ? " " : "s ");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) phrase += i + 1 == names.size() ? " and " : ", ";
    phrase += "'" + names[i] + "'";
  }
  return phrase;
}

std::string folders_phrase(const std::vector<std::string>& folders) { return names_phrase("folder", folders); }

// What the player loses: "progress", "settings" or both.
std::string lost_phrase(bool progress, bool settings) {
  if (progress && settings) return "progress and settings";
  return settings ? "settings" : "progress";
}

std::string notice_text(const std::string& lost, const std::vector<std::string>& not_writable,
                        const std::vector<std::string>& full, const std::vector<std::string>& failed,
                        const std::vector<std::string>& not_replaced) {
  std::string causes;
  std::string remedies;
  if (!not_writable.empty()) {
    causes = folders_phrase(not_writable) + " may not be written to";
    remedies = std::string("make ") + (not_writable.size() == 1 ? "it" : "them") + " writable for your user";
  }
  if (!full.empty()) {
    causes +=
        (causes.empty() ? "" : ", and ") + std::string("the disk that holds ") + folders_phrase(full) + " is full";
    remedies += (remedies.empty() ? "" : " and ") + std::string("free some space on it");
  }
  if (!failed.empty()) {
    causes += (causes.empty() ? "" : ", and ") + std::string("saving in ") + folders_phrase(failed) + " failed";
    remedies +=
        (remedies.empty() ? "" : " and ") + std::string("check what stands in ") + (failed.size() == 1 ? "it" : "them");
  }
  if (!not_replaced.empty()) {
    const bool one = not_replaced.size() == 1;
    causes += (causes.empty() ? "" : ", and ") + names_phrase("file", not_replaced) +
              " could not be read whole and no copy of " + (one ? "it" : "them") + " could be made, so " +
              (one ? "it is" : "they are") + " not replaced";
    remedies += (remedies.empty() ? "" : " and ") + std::string("move ") + (one ? "it" : "them") + " aside";
  }
  remedies[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(remedies[0])));
  return "Your " + lost + " cannot be saved: " + causes + ". " + remedies + " to keep your " + lost + ".";
}

}  // namespace

SaveRefusal save_refusal(std::uint32_t code) {
  switch (code) {
    case EACCES:
    case EPERM:
    case EROFS:
      return SaveRefusal::not_writable;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return SaveRefusal::disk_full;
    case 0:
      return SaveRefusal::none;
    default:
      return SaveRefusal::failed;
  }
}

bool SaveNotice::note(const std::string& path, std::uint32_t code, SavedData what) {
  return note_refusal(path, code, what, false);
}

bool SaveNotice::note_not_replaced(const std::string& path, std::uint32_t code, SavedData what) {
  return note_refusal(path, code, what, true);
}

bool SaveNotice::note_refusal(const std::string& path, std::uint32_t code, SavedData what, bool not_replaced) {
  SaveRefusal refusal = save_refusal(code);
  // A file not replaced is a save not made, whatever error the copy left.
  if (refusal == SaveRefusal::none && !not_replaced) return false;
  if (!in_game_folder(path)) return false;
  // A copy that leaves the save set alone (told at start) saves nothing
  // there: a save that would have been passed over did not fail.
  if (platform::save_set_left_alone() && platform::passes_over_save_set(path)) return false;
  const std::string folder = refusing_folder(path);
  // A save that failed otherwise where the folder refuses this user (one it
  // would have made below is missing) failed for that: told as refused. A
  // file not replaced where its folder takes the copy and its disk has room
  // stood in the way itself (one this user may not read, say).
  bool file_at_fault = false;
  if (not_replaced ? refusal != SaveRefusal::disk_full : refusal == SaveRefusal::failed) {
    const bool refuses = ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0;
    refusal = refuses ? SaveRefusal::not_writable : SaveRefusal::failed;
    file_at_fault = not_replaced && !refuses;
  }
  // A data folder that refuses one save refuses the player's progress too,
  // whatever the save held: it is kept there.
  const bool progress = what == SavedData::progress || in_data_folder(path);
  const bool settings = what == SavedData::settings;
  // Once a data folder refuses, the box names the others that will: looked
  // for once a session, outside the lock, as saves note from any thread.
  std::vector<std::string> others;
  if (refusal == SaveRefusal::not_writable && in_data_folder(path) && !data_folders_looked_at_.exchange(true)) {
    others = unwritable_data_folders();
  }
  // What the box names: the file that stood in the way, or the folder.
  const std::string& named = file_at_fault ? path : folder;
  bool new_name = false;
  std::vector<std::string> also;
  box_.note([&] {
    const bool more = (progress && !progress_lost_) || (settings && !settings_lost_);
    progress_lost_ = progress_lost_ || progress;
    settings_lost_ = settings_lost_ || settings;
    std::vector<std::string>& names = file_at_fault                          ? not_replaced_
                                      : refusal == SaveRefusal::not_writable ? not_writable_
                                      : refusal == SaveRefusal::disk_full    ? full_
                                                                             : failed_;
    new_name = std::find(names.begin(), names.end(), named) == names.end();
    if (new_name) names.push_back(named);
    for (const std::string& other : others) {
      if (std::find(not_writable_.begin(), not_writable_.end(), other) != not_writable_.end()) continue;
      not_writable_.push_back(other);
      also.push_back(other);
    }
    return new_name || more || !also.empty();
  });
  const std::string lost = lost_phrase(progress, settings);
  if (new_name && file_at_fault) {
    io::log_error.message() << "the file '" << path << "' could not be read whole and cannot be kept aside; " << lost
                            << " not saved";
  } else if (new_name && refusal == SaveRefusal::not_writable) {
    io::log_error.message() << "the folder '" << folder << "' may not be written to; " << lost << " not saved";
  } else if (new_name && refusal == SaveRefusal::disk_full) {
    io::log_error.message() << "the disk that holds the folder '" << folder << "' is full; " << lost << " not saved";
  } else if (new_name) {
    io::log_error.message() << "saving in the folder '" << folder << "' failed ("
                            << std::strerror(static_cast<int>(code)) << "); " << lost << " not saved";
  }
  for (const std::string& other : also) {
    io::log_error.message() << "the folder '" << other << "' may not be written to either; progress will not be saved";
  }
  return true;
}

std::string SaveNotice::text() const {
  if (not_writable_.empty() && full_.empty() && failed_.empty() && not_replaced_.empty()) return {};
  return notice_text(lost_phrase(progress_lost_, settings_lost_), not_writable_, full_, failed_, not_replaced_);
}

void SaveNotice::show_pending(Telling telling) {
  box_.show_pending([this] { return text(); }, telling);
}

std::string SaveNotice::failed_in_session() {
  return box_.take([this] { return text(); });
}

void SaveNotice::reset_for_test() {
  box_.reset_for_test([this] {
    not_writable_.clear();
    full_.clear();
    failed_.clear();
    not_replaced_.clear();
    progress_lost_ = false;
    settings_lost_ = false;
  });
  data_folders_looked_at_ = false;
}

SaveNotice& save_notice() {
  static SaveNotice notice;
  return notice;
}

}  // namespace nurax
