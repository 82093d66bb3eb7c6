// The built program started as a player starts it: from a folder of its own
// holding the program, its data and its shipped configuration, with fresh
// per-user folders inside the run folder and every log channel open.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nurax::test {

// A whole file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
// Replaces a file's bytes; false when they could not be written.
[[nodiscard]] bool write_file(const std::filesystem::path& path, const std::string& bytes);

// As much of a program's output as a failure shows: its last lines, and the
// first lines of a sanitizer's report that begins before them.
std::string output_excerpt(const std::string& output);

struct ProgramSetup {
  std::filesystem::path program;  // the built executable
  std::filesystem::path data;     // the generated data folder
  std::filesystem::path config;   // the folder of the configuration shipped beside the program
  std::string display;            // DISPLAY for the program
  // Attributes added to the shipped configuration's <debug> element.
  std::string debug_attributes;
  // Elements added to the shipped configuration's root.
  std::string config_elements;
  // The command line after the program's name.
  std::vector<std::string> arguments;
  // The data packed into "main.pak" beside the program in place of the
  // data folder.
  bool packed_data = false;
  // A new player's first settings ask for full screen instead of a window.
  bool full_screen = false;
  // Called with the run folder once it is laid out, before the program
  // starts: a test may damage what the folder holds.
  std::function<void(const std::filesystem::path&)> before_start;
  // The sanitizer's leak check at exit. It takes seconds on a loaded
  // machine: runs that time how fast the program ends turn it off.
  bool leak_check = true;
  // The program runs as this user and group (through setpriv), with the run
  // folder, less the program, made theirs; for tests that need the
  // permissions to hold, which the superuser passes.
  std::optional<std::pair<uid_t, gid_t>> run_as;
  // The per-user folders (home, data, configuration, state, runtime) of
  // another run in place of the run folder's own: the same user's second
  // copy of the game.
  std::filesystem::path user_folders;
  // Started without XDG_RUNTIME_DIR, as a login without a session manager,
  // `su -` or a remote shell leaves it.
  bool runtime_folder = true;
  // The program, data and configuration of another run's folder in place of
  // this folder's own: the same installation started again. This folder
  // then holds only the run's output.
  std::filesystem::path install;
  // The crash reporter placed beside the program.
  bool crash_reporter = false;
  // Variables added to the program's environment.
  std::vector<std::pair<std::string, std::string>> environment;
};

class ProgramRun {
 public:
  // Lays out the folder (which must not exist) and starts the program.
  ProgramRun(const std::filesystem::path& folder, const ProgramSetup& setup);
  // Once the program has ended: starts it again in the same folder, with
  // the per-user folders of the earlier run and the shipped configuration
  // written afresh from the setup. False (with the failure) when it did not.
  [[nodiscard]] bool start_again(const ProgramSetup& setup);
  ~ProgramRun();  // kills the program when it still runs
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Empty when the program started; else why it did not.
  const std::string& failure() const { return failure_; }
  bool running();
  pid_t pid() const { return pid_; }
  // The exit status (as waitpid gives it); none when the limit passed.
  std::optional<int> wait_exit(std::chrono::milliseconds limit);

  // The program's log and its standard output and error.
  std::string log() const;
  std::string output() const;
  // How it ended, for a failure: its exit status or the signal that ended
  // it, then its output's excerpt and its log's end, which go with the
  // test's folder.
  std::string how_it_ended();
  // Where its log is, as how_it_ended looks for it; empty where none is.
  std::filesystem::path log_path() const;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  [[nodiscard]] bool lay_out(const ProgramSetup& setup);
  [[nodiscard]] bool write_config(const ProgramSetup& setup);
  [[nodiscard]] bool hand_over(uid_t user, gid_t group);
  void start(const ProgramSetup& setup);

  std::filesystem::path folder_;
  // Where the program and its log lie, and the per-user folders it was
  // given: another run's where the setup names them.
  std::filesystem::path program_folder_;
  std::filesystem::path user_folders_;
  std::string program_name_;
  std::string failure_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace nurax::test
