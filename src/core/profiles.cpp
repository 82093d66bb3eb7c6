#include "core/profiles.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "foundation/files/atomic_file.h"
#include "foundation/files/load_stream_file.h"
#include "foundation/files/save_notice.h"
#include "foundation/files/set_aside_notice.h"
#include "foundation/log/log.h"
#include "foundation/stream/shared_io.h"
#include "platform/file_system.h"
#include "platform/stored_file_guard.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"

namespace nurax::ob::core {

namespace {

const LogChannel profiles_log("Core.Profiles", log_warning_flag, 0);

// Failures of the stream (bad, fail and skipped records) raise.
constexpr int failure_mask = io::bad_bit | io::fail_bit | io::skipped_bit;
constexpr std::uint32_t long_count_mark = 0xFFFFFFFEu;

// The log is not enough: the player would meet a store without them. The
// box tells what became of the file: copied aside (the next save may
// replace it), or left as it is; where it could not be copied, it is not
// replaced, and no save of this session keeps what the player does.
void tell_set_aside(const std::string& path, const std::string& kept, bool refused) {
  const std::string file = platform::host_path(path);
  std::string fate = "is kept as a copy, '" + kept + "'.";
  if (kept.empty()) {
    fate = "is left as it is, since no copy of it could be made: the game does not replace it" +
           std::string(refused ? ", so new players and changes will not be kept this session." : ".");
  }
  set_aside_notice().note(file, "The saved players could not all be read from '" + file +
                                    "': those that could be read are kept, and the file itself " + fate);
}

}  // namespace

struct Profiles::Impl {
  std::vector<boost::shared_ptr<Profile>> profiles;
  std::string path;
  platform::FileSteps* steps = nullptr;
  // The file on disk holds more than was read: it is kept before the first
  // save replaces it.
  platform::StoredFileGuard guard;
};

Profiles::Profiles() : impl_(std::make_unique<Impl>()) {}

Profiles::~Profiles() {
  if (impl_->path.empty()) return;
  try {
    save();
  } catch (const std::exception& e) {
    profiles_log.message() << "profiles not saved: " << e.what();
  }
}

void Profiles::open(const std::string& path, platform::FileSteps* steps) {
  impl_->path = path;
  impl_->steps = steps;
  load();
}

const std::string& Profiles::path() const { return impl_->path; }

bool Profiles::empty() const { return impl_->profiles.empty(); }

std::uint32_t Profiles::count() const { return static_cast<std::uint32_t>(impl_->profiles.size()); }

boost::shared_ptr<Profile> Profiles::at(std::uint32_t index) const {
  return index < count() ? impl_->profiles[index] : nullptr;
}

std::uint32_t Profiles::index_of(const std::string& name) const {
  const auto& profiles = impl_->profiles;
  const auto found =
      std::find_if(profiles.begin(), profiles.end(), [&name](const auto& profile) { return profile->name() == name; });
  return static_cast<std::uint32_t>(found - profiles.begin());
}

bool Profiles::contains(const std::string& name) const { return index_of(name) < count(); }

boost::shared_ptr<Profile> Profiles::find(const std::string& name) const { return at(index_of(name)); }

void Profiles::add(const boost::shared_ptr<Profile>& profile) {
  if (profile && !contains(profile->name())) impl_->profiles.push_back(profile);
}

void Profiles::remove(std::uint32_t index) {
  auto& profiles = impl_->profiles;
  if (index >= profiles.size()) return;
  profiles[index] = profiles.back();
  profiles.pop_back();
}

void Profiles::save() {
  const std::string& path = impl_->path;
  std::string error;
  std::string kept;
  if (path.empty()) throw io::Failure("the profile store has no file");
  if (!impl_->guard.before_save(path, error, kept, impl_->steps)) {
    // A player made or changed now is lost with this save: told as it is
    // lost, not only logged.
    static_cast<void>(save_notice().note_not_replaced(platform::host_path(path), platform::last_error()));
    throw io::Failure(error);
  }
  if (!kept.empty()) profiles_log.message() << "'" << path << "' is kept as '" << kept << "'";
  const auto& profiles = impl_->profiles;
  const bool saved = save_stream_file(
      path,
      [&profiles](io::OStream& out) {
        out.write_int32(std::int32_t{0});
        out.write_int32(static_cast<std::uint32_t>(profiles.size()));
        for (const auto& profile : profiles) io::write_shared(out, profile);
      },
      error, AtomicFileOptions{impl_->steps});
  if (!saved) throw io::Failure(error);
}

void Profiles::load() {
  const std::string& path = impl_->path;
  platform::remove_stale_temporary_files(platform::host_path(path));
  auto& profiles = impl_->profiles;
  std::string loss;
  std::uint32_t count = 0;
  const auto read = [&](io::IStream& in) {
    std::int32_t version = 0;
    in.read_int32(version);
    profiles.clear();
    if (version != 0) loss = "store version " + std::to_string(version);
    in.read_int32(count);
    if (count == long_count_mark) in.read_int32(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      boost::shared_ptr<Profile> profile;
      io::read_shared(in, profile);
      if (profile) {
        profiles.push_back(std::move(profile));
      } else if (loss.empty()) {
        loss = "an empty profile record";
      }
    }
    // A count that reads too low would otherwise lose every record after
    // it at the next save.
    if (const std::uint64_t left = in.bytes_known_left(); left != 0 && loss.empty()) {
      loss = std::to_string(left) + " bytes after the last profile";
    }
  };
  std::string error;
  const StreamFileLoad loaded = load_stream_file(path, failure_mask, read, error, impl_->steps);
  impl_->guard.set(found_of(loaded));
  switch (loaded) {
    case StreamFileLoad::absent:
      return;
    case StreamFileLoad::unreadable:
      profiles_log.message() << error;
      break;
    case StreamFileLoad::damaged:
      loss = error;
      [[fallthrough]];
    case StreamFileLoad::whole:
      if (loss.empty()) return;
      impl_->guard.set(platform::StoredFileGuard::Found::damaged);
      profiles_log.message() << "'" << path << "' read only in part (" << profiles.size() << " of " << count
                             << " profiles kept: " << loss << ")";
      break;
  }
  // Kept at once, so that the player can be told where; without a copy the
  // guard keeps the file from being replaced.
  std::string kept;
  const bool refused = !impl_->guard.before_save(path, error, kept, impl_->steps);
  if (refused) {
    profiles_log.message() << error;
  } else if (!kept.empty()) {
    profiles_log.message() << "'" << path << "' is kept as '" << kept << "'";
  }
  tell_set_aside(path, kept, refused);
}

}  // namespace nurax::ob::core
