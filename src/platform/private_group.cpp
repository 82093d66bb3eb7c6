#include "platform/private_group.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/whole_file.h"

namespace nurax::platform {

namespace {

// The account files of a large site stay well below this.
constexpr std::size_t max_account_file_size = std::size_t{64} << 20;

// The colon-separated fields of each line of an account file.
using AccountLines = std::vector<std::vector<std::string_view>>;

std::vector<std::string_view> split_fields(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The file's lines, each cut into its fields; nothing when it cannot be read.
std::optional<AccountLines> read_account_lines(const std::string& path, std::string& bytes) {
  std::string error;
  if (read_whole_file(path, max_account_file_size, bytes, error) != WholeFile::done) return std::nullopt;
  AccountLines lines;
  for (const std::string_view line : split_fields(bytes, '\n')) {
    // NIS "+"/"-" lines and comments name no account of their own.
    if (line.empty() || line.front() == '#' || line.front() == '+' || line.front() == '-') continue;
    lines.push_back(split_fields(line, ':'));
  }
  return lines;
}

std::optional<unsigned long> number_field(const std::vector<std::string_view>& fields, std::size_t index) {
  if (index >= fields.size()) return std::nullopt;
  const std::string_view text = fields[index];
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// passwd: name:password:uid:gid:...; group: name:password:gid:members.
constexpr std::size_t passwd_uid = 2;
constexpr std::size_t passwd_gid = 3;
constexpr std::size_t group_gid = 2;
constexpr std::size_t group_members = 3;

const std::vector<std::string_view>* find_entry(const AccountLines& lines, std::size_t id_field, unsigned long id) {
  for (const auto& fields : lines) {
    if (number_field(fields, id_field) == id) return &fields;
  }
  return nullptr;
}

std::string name_or_number(const std::string& path, std::size_t id_field, unsigned long id) {
  std::string bytes;
  if (const auto lines = read_account_lines(path, bytes)) {
    if (const auto* entry = find_entry(*lines, id_field, id); entry != nullptr && !entry->front().empty()) {
      return std::string(entry->front());
    }
  }
  return std::to_string(id);
}

}  // namespace

bool is_private_group(uid_t owner, gid_t group, const AccountFiles& accounts) {
  std::string passwd_bytes;
  std::string group_bytes;
  const auto users = read_account_lines(accounts.passwd, passwd_bytes);
  const auto groups = read_account_lines(accounts.group, group_bytes);
  if (!users || !groups) return false;
  const auto* user = find_entry(*users, passwd_uid, owner);
  if (user == nullptr) return false;
  const std::string_view name = user->front();
  bool owners = number_field(*user, passwd_gid) == group;
  bool listed = false;
  // Every entry of the number counts: a second name for it may list others.
  for (const auto& fields : *groups) {
    if (number_field(fields, group_gid) != group) continue;
    listed = true;
    owners = owners || fields.front() == name;
    if (group_members >= fields.size()) continue;
    for (const std::string_view member : split_fields(fields[group_members], ',')) {
      if (!member.empty() && member != name) return false;
    }
  }
  if (!listed || !owners) return false;
  for (const auto& fields : *users) {
    if (number_field(fields, passwd_gid) == group && number_field(fields, passwd_uid) != owner) return false;
  }
  return true;
}

std::string user_name(uid_t user, const AccountFiles& accounts) {
  return name_or_number(accounts.passwd, passwd_uid, user);
}

std::string group_name(gid_t group, const AccountFiles& accounts) {
  return name_or_number(accounts.group, group_gid, group);
}

}  // namespace nurax::platform
