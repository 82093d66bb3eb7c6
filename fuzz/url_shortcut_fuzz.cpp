// Internet shortcut files (".url") as the browser opener reads them: any
// bytes give an openable http(s) address or nothing, and never run anything.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input_file.h"
#include "platform/window/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const nurax::fuzz::FuzzInputFile file(".url");
  if (!file.Write(data, size)) return 0;
  const auto address = nurax::platform::openable_url(file.path());
  if (!address) return 0;
  // Only web addresses come out, and none with a byte a shell would act on.
  if (strncasecmp(address->c_str(), "http", 4) != 0) __builtin_trap();
  for (const char c : *address) {
    const bool blank_or_control = static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
    if (blank_or_control || std::string_view("\"'`$;|<>()!*\\").find(c) != std::string_view::npos) __builtin_trap();
  }
  return 0;
}
