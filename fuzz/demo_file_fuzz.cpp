// Demo files over arbitrary bytes: the reader either refuses the file with
// one of its texts or gives parts that fit within the file.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/log/log.h"
#include "framework/app/demo_file.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Damaged files are logged; the log stays off as the program starts it.
  static const bool quiet =
      (nurax::limit_log(nurax::log_error_flag | nurax::log_warning_flag | nurax::log_info_flag, INT_MIN + 1), true);
  static_cast<void>(quiet);
  static const nurax::fuzz::FuzzInputFile file(".dmo");
  if (!file.Write(data, size)) return 0;

  Lark::DemoFileContents contents;
  std::string error;
  if (Lark::ReadDemoFileContents(file.path(), "1.0.0.0", contents, error)) {
    if (!error.empty() || contents.mStream.size() > size || contents.mMarkers.size() > size) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
