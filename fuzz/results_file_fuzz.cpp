// "saves\results.bin" over arbitrary bytes: the results tables read the
// file as the session opens it. Whatever the bytes, nothing may crash,
// hang or allocate beyond the file; the rows read come best first.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "core/results_manager.h"
#include "foundation/log/log.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The log stays off, as the program starts it: damaged files are logged.
  static const bool quiet =
      (nurax::limit_log(nurax::log_error_flag | nurax::log_warning_flag | nurax::log_info_flag, INT_MIN + 1), true);
  static_cast<void>(quiet);
  static const nurax::fuzz::FuzzInputFolder folder;
  if (!folder.Write("saves/results.bin", data, size)) return 0;

  // Nothing here saves: the tables are only read.
  const nurax::ob::core::ResultsManager results(folder / "saves/results.bin", 10);
  for (const char* table : {"A7CCE641-3829-4cbb-B7FA-0FEA98260907", "other"}) {
    const auto rows = results.top(table, 1000);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!rows[i].result()) __builtin_trap();
      if (i > 0 && rows[i - 1] < rows[i]) __builtin_trap();
    }
  }
  return 0;
}
