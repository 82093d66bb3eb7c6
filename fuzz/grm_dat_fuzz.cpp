// "grm.dat" over arbitrary bytes: the group resource manager reads them as
// start does, before any thread exists. Whatever the bytes, nothing may
// crash, hang or allocate beyond the file; the groups read must list, and
// write as records that read back the same.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "foundation/log/log.h"

#include "foundation/stream/stream.h"
#include "fuzz_input_file.h"
#include "resources/group_resource_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The log stays off, as the program starts it: damaged files are logged.
  static const bool quiet =
      (nurax::limit_log(nurax::log_error_flag | nurax::log_warning_flag | nurax::log_info_flag, INT_MIN + 1), true);
  static_cast<void>(quiet);
  static const nurax::fuzz::FuzzInputFile file;
  if (!file.Write(data, size)) return 0;

  nurax::resources::GroupResourceManager grm;
  grm.load(file.path());
  grm.write_statistics();
  // The names of the seed's groups.
  for (const char* name : {"", "#not_load#", "menu"}) {
    const auto group = grm.find_group(name);
    if (!group) continue;
    std::stringbuf buffer;
    nurax::io::OStream out(&buffer);
    grm.write_group(out, *group);
    nurax::io::IStream in(&buffer);
    in.exceptions(nurax::io::bad_bit | nurax::io::short_bit | nurax::io::fail_bit);
    const auto again = grm.read_group(in);
    if (again->descriptors() != group->descriptors() || again->delays() != group->delays()) __builtin_trap();
  }
  grm.shutdown();
  return 0;
}
