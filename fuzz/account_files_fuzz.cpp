// The user and group files as the private-group rule reads them: the input
// up to its first empty line is the user file, the rest the group file. Any
// bytes give an answer and a name (the number at the least), never a crash.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input_file.h"
#include "platform/private_group.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const nurax::fuzz::FuzzInputFile passwd;
  static const nurax::fuzz::FuzzInputFile group;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t blank = input.find("\n\n");
  const std::string_view users = input.substr(0, blank);
  const std::string_view groups = blank == std::string_view::npos ? std::string_view() : input.substr(blank + 2);
  if (!passwd.Write(reinterpret_cast<const std::uint8_t*>(users.data()), users.size()) ||
      !group.Write(reinterpret_cast<const std::uint8_t*>(groups.data()), groups.size())) {
    return 0;
  }
  const nurax::platform::AccountFiles accounts{passwd.path(), group.path()};
  for (const unsigned id : {0u, 1u, 1000u, 65534u}) {
    static_cast<void>(nurax::platform::is_private_group(static_cast<uid_t>(id), static_cast<gid_t>(id), accounts));
    if (nurax::platform::user_name(static_cast<uid_t>(id), accounts).empty()) __builtin_trap();
    if (nurax::platform::group_name(static_cast<gid_t>(id), accounts).empty()) __builtin_trap();
  }
  return 0;
}
