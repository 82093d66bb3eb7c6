#include "foundation/files/save_notice.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "foundation/log/log.h"
#include "platform/app_data_folders.h"
#include "platform/file_system.h"
#include "platform/folders.h"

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

// "the folder 'a'", "the folders 'a' and 'b'", "the folders 'a', 'b' and 'c'".
std::string folders_phrase(const std::vector<std::string>& folders) {
  std::string phrase = folders.size() == 1 ? "the folder " : "the folders ";
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) phrase += i + 1 == folders.size() ? " and " : ", ";
    phrase += "'" + folders[i] + "'";
  }
  return phrase;
}

// What the player loses: "progress", "settings" or both.
std::string lost_phrase(bool progress, bool settings) {
  if (progress && settings) return "progress and settings";
  return settings ? "settings" : "progress";
}

std::string notice_text(const std::string& lost, const std::vector<std::string>& not_writable,
                        const std::vector<std::string>& full) {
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
    default:
      return SaveRefusal::none;
  }
}

bool SaveNotice::note(const std::string& path, std::uint32_t code, SavedData what) {
  const SaveRefusal refusal = save_refusal(code);
  if (refusal == SaveRefusal::none) return false;
  if (!in_game_folder(path)) return false;
  const std::string folder = refusing_folder(path);
  // A data folder that refuses one save refuses the player's progress too,
  // whatever the save held: it is kept there.
  const bool progress = what == SavedData::progress || in_data_folder(path);
  const bool settings = what == SavedData::settings;
  bool new_folder = false;
  box_.note([&] {
    const bool more = (progress && !progress_lost_) || (settings && !settings_lost_);
    progress_lost_ = progress_lost_ || progress;
    settings_lost_ = settings_lost_ || settings;
    std::vector<std::string>& folders = refusal == SaveRefusal::not_writable ? not_writable_ : full_;
    new_folder = std::find(folders.begin(), folders.end(), folder) == folders.end();
    if (new_folder) folders.push_back(folder);
    return new_folder || more;
  });
  if (!new_folder) return true;
  const std::string lost = lost_phrase(progress, settings);
  if (refusal == SaveRefusal::not_writable) {
    io::log_error.message() << "the folder '" << folder << "' may not be written to; " << lost << " not saved";
  } else {
    io::log_error.message() << "the disk that holds the folder '" << folder << "' is full; " << lost << " not saved";
  }
  return true;
}

void SaveNotice::show_pending() {
  box_.show_pending([this] {
    if (not_writable_.empty() && full_.empty()) return std::string();
    return notice_text(lost_phrase(progress_lost_, settings_lost_), not_writable_, full_);
  });
}

void SaveNotice::reset_for_test() {
  box_.reset_for_test([this] {
    not_writable_.clear();
    full_.clear();
  });
}

SaveNotice& save_notice() {
  static SaveNotice notice;
  return notice;
}

}  // namespace nurax
