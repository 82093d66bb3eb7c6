// "ws.dat" over arbitrary bytes: the statistics read their state file as
// start does. Whatever the bytes, nothing may crash, hang or allocate beyond
// the file or the caps; a state read whole writes and reads back the same.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "foundation/files/load_stream_file.h"
#include "foundation/log/log.h"
#include "foundation/stream/stream.h"
#include "fuzz_input_file.h"
#include "lark/services/ws_state_file.h"

namespace {

constexpr int mask = nurax::io::bad_bit | nurax::io::short_bit | nurax::io::fail_bit;

std::string written(const nurax::lark::WsState& state) {
  std::stringbuf buffer;
  nurax::io::OStream out(&buffer);
  out.exceptions(mask);
  nurax::lark::write_ws_state(out, state);
  return buffer.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The log stays off, as the program starts it: damaged files are logged.
  static const bool quiet =
      (nurax::limit_log(nurax::log_error_flag | nurax::log_warning_flag | nurax::log_info_flag, INT_MIN + 1), true);
  static_cast<void>(quiet);
  static const nurax::fuzz::FuzzInputFile file;
  if (!file.Write(data, size)) return 0;

  nurax::lark::WsState state;
  std::string error;
  const nurax::StreamFileLoad loaded = nurax::load_stream_file(
      file.path(), mask, [&state](nurax::io::IStream& in) { nurax::lark::read_ws_state(in, state); }, error);
  if (state.queue.size() > nurax::lark::ws_max_events || state.queue.bytes() > nurax::lark::ws_max_queue_bytes ||
      state.posted_once.size() > nurax::lark::ws_max_once_texts) {
    __builtin_trap();
  }
  if (loaded != nurax::StreamFileLoad::whole) return 0;
  const std::string first = written(state);
  std::stringbuf buffer(first);
  nurax::io::IStream in(&buffer);
  in.exceptions(mask);
  nurax::lark::WsState again;
  nurax::lark::read_ws_state(in, again);
  if (written(again) != first) __builtin_trap();
  return 0;
}
