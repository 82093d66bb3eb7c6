// "saves\stats.dat" over arbitrary bytes: a session reads the statistics as
// the game does at start. Whatever the bytes, nothing may crash, hang or
// allocate beyond the file; statistics read whole write and read back to
// the same bytes.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "core/profiles.h"
#include "core/session.h"
#include "foundation/log/log.h"
#include "foundation/stream/stream.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace nurax::ob::core;
  // The log stays off, as the program starts it: damaged files are logged.
  static const bool quiet =
      (nurax::limit_log(nurax::log_error_flag | nurax::log_warning_flag | nurax::log_info_flag, INT_MIN + 1), true);
  static_cast<void>(quiet);
  static const nurax::fuzz::FuzzInputFolder folder;
  static Profiles profiles;
  // An empty levels folder: the session reads only its statistics here.
  static const std::unique_ptr<SingleSession> session = std::make_unique<SingleSession>(
      profiles, SessionFolders{folder / "levels/", folder / "levels/", folder / "machine/", folder / "user/"});
  if (!folder.Write("machine/saves/stats.dat", data, size)) return 0;

  if (!session->load_stats_file()) return 0;
  // Compared as bytes: a stored time may be a NaN.
  const auto saved = [] {
    std::stringbuf buffer;
    nurax::io::OStream out(&buffer);
    session->save_records(out);
    return buffer.str();
  };
  const std::string first = saved();
  std::stringbuf buffer(first);
  nurax::io::IStream in(&buffer);
  session->load_records(in);
  if (!in.good() || saved() != first) __builtin_trap();
  return 0;
}
