#include "platform/state_folder.h"

#include <fcntl.h>

#include <cerrno>
#include <filesystem>

#include "platform/folders.h"
#include "platform/foreign_entries.h"
#include "platform/secure_open.h"

namespace nurax::platform {

struct StateFolder::Judged {
  std::string path;
  bool fit = false;
  std::string refusal;
  // The deepest folder judged on the way, and the names below it.
  std::shared_ptr<const int> base;
  std::string below;
};

namespace {

// As the save set's judged folders name theirs: without "." or "..", no '/'
// at the end.
std::string judged_name(const std::string& path) {
  std::string kept = std::filesystem::path(path).lexically_normal().string();
  while (kept.size() > 1 && kept.back() == '/') kept.pop_back();
  return kept;
}

// The names of `path` below `folder`, when it lies there (or is it: empty).
bool way_below(const std::string& path, const std::string& folder, std::string& below) {
  if (path == folder) {
    below.clear();
    return true;
  }
  const std::string prefix = folder == "/" ? folder : folder + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return false;
  below = path.substr(prefix.size());
  return true;
}

}  // namespace

StateFolder StateFolder::judge(const std::string& home, const std::string& root, const std::string& variable,
                               const std::string& sub, const AccountFiles& accounts) {
  StateFolder folder;
  if (root.empty()) return folder;
  auto judged = std::make_shared<Judged>();
  judged->path = judged_name(sub.empty() ? root : root + "/" + sub);
  const SaveSetSurvey survey = survey_save_set({home, {{root, variable}}, sub}, accounts);
  for (const ForeignEntry& entry : survey.foreign) {
    judged->refusal += (judged->refusal.empty() ? "" : " ") + foreign_entry_text(entry);
  }
  if (survey.foreign.empty() && survey.unreached.empty()) {
    // The way down to the folder as far as it is there: made on from there.
    for (const JudgedFolder& on_way : survey.judged) {
      std::string below;
      if (!way_below(judged->path, on_way.path(), below)) continue;
      if (judged->base == nullptr || below.size() < judged->below.size()) {
        judged->base = on_way.shared_handle();
        judged->below = std::move(below);
      }
    }
    judged->fit = judged->base != nullptr;
  }
  folder.judged_ = std::move(judged);
  return folder;
}

const StateFolder& StateFolder::of_process() {
  static const StateFolder* const judged =
      new StateFolder(judge(home_folder(), user_state_root(), "XDG_STATE_HOME", product_sub_folder));
  return *judged;
}

const std::string& StateFolder::path() const {
  static const std::string none;
  return judged_ != nullptr ? judged_->path : none;
}

bool StateFolder::fit() const { return judged_ != nullptr && judged_->fit; }

const std::string& StateFolder::refusal() const {
  static const std::string none;
  return judged_ != nullptr ? judged_->refusal : none;
}

FileHandle StateFolder::open(bool make) const {
  if (!fit()) {
    errno = EACCES;
    return invalid_file_handle;
  }
  return open_folders_below(*judged_->base, judged_->below.c_str(), make);
}

FileHandle StateFolder::base(std::string& below) const {
  if (!fit()) return invalid_file_handle;
  below = judged_->below;
  return ::fcntl(*judged_->base, F_DUPFD_CLOEXEC, 0);
}

}  // namespace nurax::platform
