// The main log as the program starts it (every channel off until a
// ".log.ini" opens them), with its files in a fresh folder.
#pragma once

#include <climits>
#include <string>

#include "foundation/log/log.h"
#include "foundation/log/log_testing.h"
#include "testkit/temp_dir.h"

namespace nurax::test {

// A ".log.ini" that opens every channel.
inline constexpr const char* log_everything = "[!] *\n[*] *\n";

class LogCapture {
 public:
  // Without an ini text no ".log.ini" exists.
  explicit LogCapture(const std::string& ini = {}) {
    if (!ini.empty()) dir.write("game.log.ini", ini);
    start();
  }
  ~LogCapture() { start(); }  // later tests of the process log nothing
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string log_path() const { return dir / "game.log"; }
  std::string ini_path() const { return dir / "game.log.ini"; }
  // What the main log file holds; empty when there is none.
  std::string text() const { return dir.read("game.log"); }
  bool has_log() const { return std::filesystem::exists(dir.path() / "game.log"); }

  TempDir dir;

 private:
  void start() {
    testing::reset_log(log_path(), ini_path());
    // What the entry point does before anything else.
    limit_log(log_error_flag | log_warning_flag | log_info_flag, INT_MIN + 1);
  }
};

}  // namespace nurax::test
