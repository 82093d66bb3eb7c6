#include "platform/private_group.h"

#include <charconv>
#include <cstddef>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/whole_file.h"

namespace nurax::platform {

// The colon-separated fields of each line of an account file.
using AccountLines = std::vector<std::vector<std::string_view>>;

namespace {

// The account files of a large site stay well below this.
constexpr std::size_t max_account_file_size = std::size_t{64} << 20;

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

}  // namespace

// An account file as read: its bytes and its lines, which point into them.
struct ReadAccountFile {
  bool read = false;
  std::string bytes;
  std::optional<AccountLines> lines;
};

struct ReadAccountFiles {
  ReadAccountFile passwd;
  ReadAccountFile group;
  // is_private_group's answers so far: each scans every user.
  std::map<std::pair<uid_t, gid_t>, bool> private_groups;
};

namespace {

// The file's lines, each cut into its fields; nothing when it cannot be
// read. Read into `file` unless it was already.
const std::optional<AccountLines>& read_account_lines(const std::string& path, ReadAccountFile& file) {
  if (file.read) return file.lines;
  file.read = true;
  std::string error;
  if (read_whole_file(path, max_account_file_size, file.bytes, error) != WholeFile::done) return file.lines;
  AccountLines lines;
  for (const std::string_view line : split_fields(file.bytes, '\n')) {
    // NIS "+"/"-" lines and comments name no account of their own.
    if (line.empty() || line.front() == '#' || line.front() == '+' || line.front() == '-') continue;
    lines.push_back(split_fields(line, ':'));
  }
  file.lines = std::move(lines);
  return file.lines;
}

// The account files as the accounts give them: those kept, else read now
// into `fresh`.
ReadAccountFiles& files_of(const AccountFiles& accounts, ReadAccountFiles& fresh) {
  return accounts.kept != nullptr ? *accounts.kept : fresh;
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

std::string name_or_number(const std::string& path, ReadAccountFile& file, std::size_t id_field, unsigned long id) {
  if (const auto& lines = read_account_lines(path, file)) {
    if (const auto* entry = find_entry(*lines, id_field, id); entry != nullptr && !entry->front().empty()) {
      return std::string(entry->front());
    }
  }
  return std::to_string(id);
}

}  // namespace

AccountFiles read_once(AccountFiles accounts) {
  if (accounts.kept == nullptr) accounts.kept = std::make_shared<ReadAccountFiles>();
  return accounts;
}

namespace {

bool judge_private_group(uid_t owner, gid_t group, const AccountFiles& accounts, ReadAccountFiles& files) {
  const auto& users = read_account_lines(accounts.passwd, files.passwd);
  const auto& groups = read_account_lines(accounts.group, files.group);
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

}  // namespace

bool is_private_group(uid_t owner, gid_t group, const AccountFiles& accounts) {
  ReadAccountFiles fresh;
  ReadAccountFiles& files = files_of(accounts, fresh);
  const auto [known, added] = files.private_groups.try_emplace({owner, group}, false);
  if (added) known->second = judge_private_group(owner, group, accounts, files);
  return known->second;
}

std::string user_name(uid_t user, const AccountFiles& accounts) {
  ReadAccountFiles fresh;
  return name_or_number(accounts.passwd, files_of(accounts, fresh).passwd, passwd_uid, user);
}

std::string group_name(gid_t group, const AccountFiles& accounts) {
  ReadAccountFiles fresh;
  return name_or_number(accounts.group, files_of(accounts, fresh).group, group_gid, group);
}

}  // namespace nurax::platform
