#include "resources/group_resource_manager.h"

#include <exception>
#include <string_view>
#include <utility>

#include "foundation/files/atomic_file.h"
#include "foundation/files/contained_path.h"
#include "foundation/log/log.h"
#include "foundation/stream/file_stream.h"
#include "foundation/stream/io_version_exception.h"
#include "foundation/stream/stream.h"
#include "resources/grm_log.h"

namespace nurax::resources {

namespace {

// The io-block versions this program writes and reads.
constexpr std::int32_t grm_version = 1;
constexpr std::int32_t grm_group_version = 1;
constexpr std::int32_t grm_group_resource_desc_version = 0;

std::string read_string(io::IStream& in) {
  std::string text;
  in.read_string(text);
  return text;
}

// A key and its milliseconds, as the time and delay tables store them.
void write_times(io::OStream& out, const std::map<std::string, std::uint64_t>& times) {
  out.write_int32(static_cast<std::uint32_t>(times.size()));
  for (const auto& [key, ms] : times) {
    out.write_block(key);
    out.write_qword(ms);
  }
}

// Reads the entries one by one, so that a damaged count costs no more than
// the entries that are there; `store` takes each.
template <class Store>
void read_times(io::IStream& in, Store store) {
  std::uint32_t count = 0;
  in.read_int32(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key = read_string(in);
    std::uint64_t ms = 0;
    in.read_qword(ms);
    store(std::move(key), ms);
  }
}

}  // namespace

void GroupResourceManager::load(const std::string& path) {
  io::IFStream in(path);
  if (!in.is_open() || !in.good()) {
    grm_warning() << "cannot open '" << path << "'";
    return;
  }
  try {
    // Every failed read throws: reading stops there and keeps what it has.
    in.exceptions(io::bad_bit | io::short_bit | io::fail_bit);
    std::int32_t version = 0;
    in.read_int32(version);
    if (version > grm_version) NURAX_THROW(io::IOVersionException, version, "grm_version", grm_version);
    std::int32_t stamp = 0;
    if (version > 0) in.read_int32(stamp);
    if (stamp != data_stamp_) {
      grm_info() << "'" << path << "' is for other data (stamp " << stamp << "), not used";
      return;
    }
    {
      const std::lock_guard lock(expected_mutex_);
      expected_times_.clear();
      read_times(in, [this](std::string key, std::uint64_t ms) { expected_times_[std::move(key)] = ms; });
    }
    groups_.clear();
    std::uint32_t count = 0;
    in.read_int32(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::string name = read_string(in);
      std::shared_ptr<Group> group = read_group(in);
      groups_[std::move(name)] = std::move(group);
    }
  } catch (const std::exception& e) {
    // Reported here (a newer version also on the exception channel); the
    // tables keep what was read before.
    grm_warning() << "cannot read '" << path << "': " << e.what();
  }
}

std::shared_ptr<Group> GroupResourceManager::read_group(io::IStream& in) const {
  std::int32_t version = 0;
  in.read_int32(version);
  if (version > grm_group_version) NURAX_THROW(io::IOVersionException, version, "grm_group", grm_group_version);
  auto group = std::make_shared<Group>(read_string(in));
  std::uint32_t count = 0;
  in.read_int32(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t descriptor_version = 0;
    in.read_int32(descriptor_version);
    if (descriptor_version > grm_group_resource_desc_version) {
      NURAX_THROW(io::IOVersionException, descriptor_version, "grm_group_resource_desc",
                  grm_group_resource_desc_version);
    }
    std::string type = read_string(in);
    std::string id = read_string(in);
    std::string extra = read_string(in);
    // Ids become file paths in the loaders, and the file is the user's to
    // change: a stored id must stay inside whatever folder it is resolved under.
    if (!is_contained_path(id)) {
      grm_warning() << "group " << group->name() << ": id '" << id << "' leaves the data folder, dropped";
      continue;
    }
    group->insert(ResourceDescriptor(std::move(type), std::move(id), std::move(extra)));
  }
  if (version > 0) {
    read_times(in, [&group](std::string key, std::uint64_t ms) { group->set_delay(key, ms); });
  }
  return group;
}

void GroupResourceManager::write_group(io::OStream& out, const Group& group) const {
  const Group::Descriptors descriptors = group.descriptors();
  const Group::Delays delays = group.delays();
  out.write_int32(grm_group_version);
  out.write_block(group.name());
  out.write_int32(static_cast<std::uint32_t>(descriptors.size()));
  for (const ResourceDescriptor& descriptor : descriptors) {
    out.write_int32(grm_group_resource_desc_version);
    out.write_block(descriptor.type());
    out.write_block(descriptor.id());
    out.write_block(descriptor.extra());
  }
  write_times(out, delays);
}

void GroupResourceManager::save() {
  if (not_load_group_) not_load_group_->clear();
  std::map<std::string, std::uint64_t> measured;
  {
    const std::unique_lock lock(times_mutex_);
    measured = measured_times_;
  }
  // This run's times replace the stored ones; keys not created in this run
  // keep theirs.
  std::map<std::string, std::uint64_t> times;
  {
    const std::lock_guard lock(expected_mutex_);
    for (const auto& [key, ms] : measured) expected_times_[key] = ms;
    times = expected_times_;
  }
  std::string error;
  const bool saved = save_stream_file(
      grm_path_,
      [&](io::OStream& out) {
        out.write_int32(grm_version);
        out.write_int32(data_stamp_);
        write_times(out, times);
        out.write_int32(static_cast<std::uint32_t>(groups_.size()));
        for (const auto& [name, group] : groups_) {
          out.write_block(name);
          write_group(out, *group);
        }
      },
      error);
  if (!saved) grm_warning() << error;
}

void GroupResourceManager::write_statistics() {
  for (const auto& [name, group] : groups_) {
    if (name == not_load_group_name) continue;
    default_log.message() << name;
    for (const ResourceDescriptor& descriptor : group->descriptors()) {
      const std::string& key = descriptor.key();
      const std::shared_ptr<Resource> resource = find(key);
      if (resource && resource->is_empty()) continue;
      // Gathered before the line starts: the log is not held across the
      // manager's locks.
      const std::uint64_t delay = group->delay_of(key);
      const std::uint64_t load_time = weight_of(key);
      const std::uint32_t memory = resource ? resource->memory_size() : 0;
      LogMessage line = default_log.message();
      line << "  " << descriptor.type() << ": " << descriptor.id() << ", delay:" << delay
           << ", load_time: " << load_time;
      if (memory > 0) line << ", mem: " << memory;
    }
  }
}

}  // namespace nurax::resources
