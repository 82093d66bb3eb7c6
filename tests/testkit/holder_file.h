// The lock file that names its holder where flock fails, as the tests plant
// it: written from what this host, boot and process give, read here on their
// own rather than through the lock's code.
#pragma once

#include <sys/types.h>

#include <string>

namespace nurax::test {

struct HolderFields {
  std::string host;
  std::string boot;
  long long pid = 0;
  std::string started;        // clock ticks since boot
  std::string pid_namespace;  // empty: a file of an older build, without the field
};

// This process's fields, its pid namespace included.
HolderFields this_holder();
// Field 22 of the process's stat file; empty when it is gone.
std::string start_time_of(pid_t pid);
// One field a line; the namespace as a fifth line when there is one.
std::string holder_file_text(const HolderFields& fields);

}  // namespace nurax::test
