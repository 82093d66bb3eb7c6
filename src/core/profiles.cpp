#include "core/profiles.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/files/atomic_file.h"
#include "foundation/files/file_functions.h"
#include "foundation/log/log.h"
#include "foundation/stream/arc_stream.h"
#include "foundation/stream/shared_io.h"
#include "platform/file_system.h"

namespace nurax::ob::core {

namespace {

const LogChannel profiles_log("Core.Profiles", log_warning_flag, 0);

// The store file is opened through the archive manager with failures of
// the stream (bad, fail and skipped records) raising.
constexpr int open_mode = 1;
constexpr int failure_mask = io::bad_bit | io::fail_bit | io::skipped_bit;
constexpr std::uint32_t long_count_mark = 0xFFFFFFFEu;

std::string backup_path(const std::string& path) { return path + ".bak"; }

// Copies the file as it lies on disk to its backup; a file that is gone
// leaves nothing to keep.
bool keep_backup(const std::string& path, std::string& error) {
  if (!file_exists(path)) return true;
  std::string bytes;
  try {
    std::ifstream in(platform::host_path(path), std::ios::binary);
    if (!in.is_open()) throw std::ios_base::failure("cannot open");
    // A read error raises from inside the buffer.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    // The caller raises error.
    error = "cannot read '" + path + "' to keep it";
    return false;
  }
  return replace_file(backup_path(path), bytes, error);
}

}  // namespace

struct Profiles::Impl {
  std::vector<boost::shared_ptr<Profile>> profiles;
  std::string path;
  // The file on disk holds more than was read; it is kept before the first
  // save overwrites it.
  bool partly_read = false;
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

void Profiles::open(const std::string& path) {
  impl_->path = path;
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
  if (path.empty()) throw io::Failure("the profile store has no file");
  if (impl_->partly_read) {
    if (!keep_backup(path, error)) throw io::Failure(error);
    impl_->partly_read = false;
  }
  const auto& profiles = impl_->profiles;
  const bool saved = save_stream_file(
      path,
      [&profiles](io::OStream& out) {
        out.write_int32(std::int32_t{0});
        out.write_int32(static_cast<std::uint32_t>(profiles.size()));
        for (const auto& profile : profiles) io::write_shared(out, profile);
      },
      error);
  if (!saved) throw io::Failure(error);
}

void Profiles::load() {
  const std::string& path = impl_->path;
  if (!file_exists(path)) return;
  auto& profiles = impl_->profiles;
  std::string loss;
  std::uint32_t count = 0;
  try {
    io::IArcStream in;
    in.open(path, open_mode, failure_mask);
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
  } catch (const std::exception& e) {
    loss = e.what();
  }
  if (loss.empty()) return;
  impl_->partly_read = true;
  profiles_log.message() << "'" << path << "' read only in part (" << profiles.size() << " of " << count
                         << " profiles kept: " << loss << "); it is kept as '" << backup_path(path)
                         << "' before the next save";
}

}  // namespace nurax::ob::core
