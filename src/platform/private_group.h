// Whether a group that may write to a file is in fact one user's own: the
// private group each user gets where files are made under umask 002.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace nurax::platform {

struct ReadAccountFiles;

// The user and group databases, read as files so that a test can give its own.
struct AccountFiles {
  std::string passwd = "/etc/passwd";
  std::string group = "/etc/group";
  // Where read_once keeps the files as first read; else each question
  // reads them afresh.
  std::shared_ptr<ReadAccountFiles> kept;
};

// The same files, read at the first question and kept for every later one
// asked of it or of its copies: for a walk that asks of many folders.
[[nodiscard]] AccountFiles read_once(AccountFiles accounts);

// True when `group` is private to `owner`: it is the owner's primary group or
// bears the owner's user name, lists no member but the owner, and is no other
// user's primary group. A user or group missing from the files is no proof,
// so the answer is then false.
[[nodiscard]] bool is_private_group(uid_t owner, gid_t group, const AccountFiles& accounts = {});

// The names of a user and a group as the files give them, else the number.
[[nodiscard]] std::string user_name(uid_t user, const AccountFiles& accounts = {});
[[nodiscard]] std::string group_name(gid_t group, const AccountFiles& accounts = {});

}  // namespace nurax::platform
