// An X server's answer to a connection's opening, as a start that waits for
// room reads it: any bytes end in an answer, without reading past them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/window/x_server_room.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static_cast<void>(nurax::platform::answer_says_no_room(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
