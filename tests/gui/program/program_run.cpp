#include "gui/program/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "pak/pak_builder.h"

extern char** environ;

namespace nurax::test {

namespace fs = std::filesystem;

namespace {

// Every channel at every level.
constexpr const char* log_everything = "[!] *\n[*] *\n";
constexpr const char* output_name = "output.txt";
constexpr const char* setpriv_program = "/usr/bin/setpriv";
// As much of the output and the log as a failure shows: the last screens
// and what ended the run. A sanitizer's report that begins before the
// output's last lines shows its first lines too: LeakSanitizer lists the
// largest leak first, with its stack.
constexpr std::size_t output_tail_lines = 40;
constexpr std::size_t log_tail_lines = 40;
constexpr std::size_t report_head_lines = 60;
// Fontconfig (2.14) loses memory in every configuration it loads once the
// path of the per-user configuration folder is longer than this, which the
// leak check at the program's exit reports: the tests' temporary folder must
// be short enough (scripts/test.sh).
constexpr std::size_t fontconfig_config_home_limit = 92;

// Where each line of a text ending in a line break starts; the break at the
// very end starts none.
std::vector<std::size_t> line_starts(const std::string& ended) {
  std::vector<std::size_t> starts = {0};
  for (std::size_t i = 0; i + 1 < ended.size(); ++i) {
    if (ended[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

std::string with_line_break(const std::string& text) {
  return text.empty() || text.back() == '\n' ? text : text + '\n';
}

// The lines [first, end) of a text ending in a line break, after a line
// saying how many went before where some did.
std::string lines_from(const std::string& ended, const std::vector<std::size_t>& starts, std::size_t first,
                       std::size_t end) {
  const std::size_t to = end < starts.size() ? starts[end] : ended.size();
  const std::string before = first == 0 ? "" : "[" + std::to_string(first) + " lines before]\n";
  return before + ended.substr(starts[first], to - starts[first]);
}

// The last lines of a text, after a line saying how many went before;
// ending with a line break.
std::string tail(const std::string& text, std::size_t lines) {
  const std::string ended = with_line_break(text);
  const std::vector<std::size_t> starts = line_starts(ended);
  if (starts.size() <= lines) return ended;
  return lines_from(ended, starts, starts.size() - lines, starts.size());
}

// A sanitizer's report begins with "==<process id>==ERROR: ".
bool report_start(std::string_view line) {
  if (!line.starts_with("==")) return false;
  const std::size_t digits = line.find_first_not_of("0123456789", 2);
  return digits != std::string_view::npos && digits > 2 && line.substr(digits).starts_with("==ERROR: ");
}

// How it ended, as waitpid gave it: its status, or the signal.
std::string end_status(int status) {
  if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const char* name = ::sigabbrev_np(WTERMSIG(status));
    return "was ended by signal " + std::to_string(WTERMSIG(status)) + " (SIG" + (name != nullptr ? name : "?") + ")" +
           (WCOREDUMP(status) ? ", its core dumped" : "");
  }
  return "ended with wait status " + std::to_string(status);
}

}  // namespace

std::string output_excerpt(const std::string& output) {
  const std::string ended = with_line_break(output);
  const std::vector<std::size_t> starts = line_starts(ended);
  const std::size_t tail_first = starts.size() > output_tail_lines ? starts.size() - output_tail_lines : 0;
  std::size_t report = 0;
  while (report < tail_first) {
    const std::size_t end = ended.find('\n', starts[report]);
    if (report_start(std::string_view(ended).substr(starts[report], end - starts[report]))) break;
    ++report;
  }
  const std::size_t head_end = report + report_head_lines;
  if (head_end >= tail_first) return lines_from(ended, starts, report, starts.size());
  return lines_from(ended, starts, report, head_end) + "[" + std::to_string(tail_first - head_end) +
         " lines left out]\n" + ended.substr(starts[tail_first]);
}

ProgramRun::ProgramRun(const fs::path& folder, const ProgramSetup& setup)
    : folder_(folder), program_name_(setup.program.filename().string()) {
  if (!lay_out(setup)) return;
  if (setup.before_start) setup.before_start(folder_);
  start(setup);
}

ProgramRun::~ProgramRun() {
  if (!running()) return;
  ::kill(pid_, SIGKILL);
  static_cast<void>(wait_exit(std::chrono::seconds(30)));
}

bool ProgramRun::lay_out(const ProgramSetup& setup) {
  std::error_code error;
  fs::create_directories(folder_ / "config", error);
  for (const char* home : {"home", "config_home", "data_home", "state_home", "cache_home", "runtime"}) {
    fs::create_directories(folder_ / "user" / home, error);
  }
  // The runtime folder must be private to be used for the instance lock.
  fs::permissions(folder_ / "user/runtime", fs::perms::owner_all, error);
  if (error) {
    failure_ = "cannot make the run folder: " + error.message();
    return false;
  }
  if (!setup.install.empty()) return true;
  // A link keeps the program's own folder where the test wants it; a copy
  // where links cannot be made.
  for (const fs::path& program : {setup.program, setup.program.parent_path() / "crash_reporter"}) {
    if (program != setup.program && !setup.crash_reporter) continue;
    fs::create_hard_link(program, folder_ / program.filename(), error);
    if (error) {
      error.clear();
      fs::copy_file(program, folder_ / program.filename(), error);
    }
    if (error) {
      failure_ = "cannot place " + program.filename().string() + ": " + error.message();
      return false;
    }
  }
  if (setup.packed_data) {
    // Stored as "data\..." like the folder it stands for.
    Lark::PakBuilder pak;
    std::string why;
    if (!pak.AddTree(fs::absolute(setup.data).parent_path().string(), setup.data.filename().string(), why) ||
        !pak.Write((folder_ / "main.pak").string(), why)) {
      failure_ = "cannot pack the data: " + why;
      return false;
    }
  } else {
    fs::create_directory_symlink(fs::absolute(setup.data), folder_ / "data", error);
    if (error) {
      failure_ = "cannot place the data: " + error.message();
      return false;
    }
  }
  return write_config(setup);
}

bool ProgramRun::write_config(const ProgramSetup& setup) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(setup.config, error)) {
    std::string text = read_file(entry.path());
    if (entry.path().filename() == "Rokul.cfg.xml" && !setup.debug_attributes.empty()) {
      const std::size_t debug = text.find("<debug ");
      if (debug == std::string::npos) {
        failure_ = "the shipped configuration has no <debug> element";
        return false;
      }
      text.insert(debug + 7, setup.debug_attributes + " ");
    }
    if (entry.path().filename() == "Rokul.cfg.xml" && !setup.config_elements.empty()) {
      const std::size_t end = text.rfind("</root>");
      if (end == std::string::npos) {
        failure_ = "the shipped configuration has no root element";
        return false;
      }
      text.insert(end, setup.config_elements);
    }
    if (entry.path().filename() == "Rokul_user.cfg.xml" && setup.full_screen) {
      const std::size_t windowed = text.find("full_screen=\"0\"");
      if (windowed == std::string::npos) {
        failure_ = "the shipped user configuration does not name the screen mode";
        return false;
      }
      text.replace(windowed, 15, "full_screen=\"1\"");
    }
    if (!write_file(folder_ / "config" / entry.path().filename(), text)) {
      failure_ = "cannot write " + entry.path().filename().string();
      return false;
    }
  }
  if (error || !write_file(folder_ / (program_name_ + ".log.ini"), log_everything)) {
    failure_ = "cannot copy the configuration";
    return false;
  }
  return true;
}

void ProgramRun::start(const ProgramSetup& setup) {
  const fs::path user = setup.user_folders.empty() ? folder_ / "user" : setup.user_folders;
  user_folders_ = user;
  program_folder_ = setup.install.empty() ? folder_ : setup.install;
  std::map<std::string, std::string> own = {
      {"HOME", (user / "home").string()},
      {"XDG_CONFIG_HOME", (user / "config_home").string()},
      {"XDG_DATA_HOME", (user / "data_home").string()},
      {"XDG_STATE_HOME", (user / "state_home").string()},
      {"XDG_CACHE_HOME", (user / "cache_home").string()},
      {"XDG_RUNTIME_DIR", (user / "runtime").string()},
      {"DISPLAY", setup.display},
      {"SDL_AUDIODRIVER", "dummy"},
      {"LIBGL_ALWAYS_SOFTWARE", "1"},
      // The driver's shader cache is not the game's: its writer threads only
      // slow the start and the end of a run.
      {"MESA_SHADER_CACHE_DISABLE", "true"},
      // Software GL draws on the program's own thread: a pool of drawing
      // threads for an 800×600 window costs more processor time in waking
      // them than it saves, and the tests run many programs side by side.
      {"LP_NUM_THREADS", "0"},
  };
  std::vector<std::string> variables;
  std::string sanitizer_options;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry(*variable);
    constexpr std::string_view asan = "ASAN_OPTIONS=";
    if (entry.starts_with(asan)) {
      sanitizer_options = entry.substr(asan.size());
    } else if (const std::string name = entry.substr(0, entry.find('='));
               own.count(name) == 0 && std::none_of(setup.environment.begin(), setup.environment.end(),
                                                    [&name](const auto& added) { return added.first == name; })) {
      // Inherited where neither the run nor the test sets it: the first of
      // two settings counts.
      variables.push_back(entry);
    }
  }
  // The last setting of an option counts.
  if (!setup.leak_check) sanitizer_options += sanitizer_options.empty() ? "detect_leaks=0" : ":detect_leaks=0";
  if (!sanitizer_options.empty()) variables.push_back("ASAN_OPTIONS=" + sanitizer_options);
  // Left out, not inherited either.
  if (!setup.runtime_folder) own.erase("XDG_RUNTIME_DIR");
  for (const auto& [name, value] : setup.environment) own[name] = value;
  if (const std::string& config_home = own["XDG_CONFIG_HOME"];
      setup.leak_check && config_home.size() > fontconfig_config_home_limit) {
    failure_ = "the configuration folder " + config_home + " is longer than " +
               std::to_string(fontconfig_config_home_limit) +
               " bytes, where fontconfig loses memory that the leak check reports: the tests need a shorter TMPDIR";
    return;
  }
  for (const auto& [name, value] : own) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = (program_folder_ / program_name_).string();
  std::vector<std::string> words = {program};
  if (setup.run_as) {
    if (!hand_over(setup.run_as->first, setup.run_as->second)) return;
    words = {setpriv_program,
             "--reuid=" + std::to_string(setup.run_as->first),
             "--regid=" + std::to_string(setup.run_as->second),
             "--clear-groups",
             "--",
             program};
  }
  words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const std::string output = (folder_ / output_name).string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    failure_ = "cannot start " + words[0];
  }
}

bool ProgramRun::hand_over(uid_t user, gid_t group) {
  // The program reaches its folder through the test's own.
  std::error_code error;
  fs::permissions(folder_.parent_path(), fs::perms::others_exec, fs::perm_options::add, error);
  if (!error && ::lchown(folder_.c_str(), user, group) == 0) {
    for (auto entry = fs::recursive_directory_iterator(folder_, error); !error && entry != fs::end(entry);
         entry.increment(error)) {
      // The program is a link to the build's own file; the data a link out.
      if (entry->path() == folder_ / program_name_) continue;
      if (::lchown(entry->path().c_str(), user, group) != 0) {
        error = std::error_code(errno, std::generic_category());
      }
    }
    if (!error) return true;
  }
  failure_ = "cannot hand the run folder over: " + (error ? error.message() : std::string(std::strerror(errno)));
  return false;
}

bool ProgramRun::start_again(const ProgramSetup& setup) {
  if (running()) {
    failure_ = "the program still runs";
    return false;
  }
  status_.reset();
  pid_ = -1;
  failure_.clear();
  if (write_config(setup)) start(setup);
  return failure_.empty();
}

bool ProgramRun::running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return !status_;
}

std::optional<int> ProgramRun::wait_exit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return status_;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

std::string ProgramRun::log() const { return read_file(folder_ / (program_name_ + ".log")); }

std::string ProgramRun::output() const { return read_file(folder_ / output_name); }

std::string ProgramRun::how_it_ended() {
  std::string text = "the program ";
  if (pid_ <= 0) return text + "did not start: " + failure_;
  text += running() ? "still runs" : end_status(*status_);
  text += "\n--- its output (stdout and stderr) ---\n" + output_excerpt(output());
  const fs::path log = log_path();
  if (log.empty()) return text + "--- no log beside the program or in the state folder ---\n";
  const std::string logged = read_file(log);
  // What the game logged of its end, which the listings of what it held at
  // the end may push out of the tail.
  std::istringstream lines(logged);
  std::string ending;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("] Ending ") != std::string::npos) ending += line + '\n';
  }
  if (!ending.empty()) text += "--- its log's lines on its end ---\n" + ending;
  return text + "--- the end of its log " + log.string() + " ---\n" + tail(logged, log_tail_lines);
}

fs::path ProgramRun::log_path() const {
  // Beside the program while its folder is the user's alone, else in the
  // per-user state folder.
  const std::string name = program_name_ + ".log";
  for (const fs::path& log : {program_folder_ / name, user_folders_ / "state_home/Tavrisk/Ostrel" / name}) {
    if (fs::exists(log)) return log;
  }
  return {};
}

}  // namespace nurax::test
