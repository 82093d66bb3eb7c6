// An X server's answer to a connection's opening, as a start that could not
// open its display reads it: any bytes end in a judgement and a line for a
// person, without reading past them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/window/x_server_room.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nurax::platform::XServerAnswer answer =
      nurax::platform::judge_answer(std::string_view(reinterpret_cast<const char*>(data), size));
  static_cast<void>(answer.no_room());
  static_cast<void>(answer.described());
  return 0;
}
