#include "testkit/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace nurax::test {

namespace {

// Hands the run's folder to the programs the test program starts: a death
// test's child runs the test program again.
constexpr const char* run_folder_variable = "NURAX_TEST_TEMP";

// Empty when it could not be made. The name ends in the six characters
// mkdtemp fills in.
std::filesystem::path make_temp_dir(const std::filesystem::path& in, const char* name) {
  std::string pattern = (in / name).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// The folder that holds every temporary folder of a test program's run,
// removed as the program that made it ends. A death test's child ends by
// exit or a signal, past the destructors of the folders it made: they lie
// in its parent's run folder, and go with it.
class RunFolder {
 public:
  RunFolder() {
    const char* inherited = std::getenv(run_folder_variable);
    std::error_code ec;
    if (inherited != nullptr && std::filesystem::is_directory(inherited, ec)) {
      path_ = inherited;
      return;
    }
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    path_ = make_temp_dir(temp, "nurax-test-XXXXXX");
    if (path_.empty()) return;
    // Passable as the temporary folder is, not listed: a test may hand its
    // folder to another user.
    ::chmod(path_.c_str(), 0711);
    maker_ = ::getpid();
    ::setenv(run_folder_variable, path_.c_str(), 1);
  }
  ~RunFolder() {
    // A forked child (a death test's) holds a copy of this object.
    if (maker_ != ::getpid()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  pid_t maker_ = 0;
};

const std::filesystem::path& run_folder() {
  static const RunFolder folder;
  return folder.path();
}

// Made as the program starts, before any thread reads the environment and
// before any death test's child is started.
[[maybe_unused]] const std::filesystem::path& run_folder_at_start = run_folder();

}  // namespace

TempDir::TempDir() {
  if (run_folder().empty()) throw std::runtime_error("no folder for the run's temporary folders");
  // Named by its random part alone: the per-user folders of a program test
  // lie a few levels below, where fontconfig loses memory once the path of
  // the configuration folder grows past 92 bytes (see
  // gui/program/program_run.cpp).
  path_ = make_temp_dir(run_folder(), "XXXXXX");
  if (path_.empty()) throw std::runtime_error("mkdtemp failed");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  // Copied through the buffer: GCC 12 takes istreambuf_iterator for a null
  // dereference under the thread sanitizer. A missing file reads as empty.
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

unsigned file_permissions(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777u;
}

std::filesystem::path source_dir() {
  const char* dir = std::getenv("NURAX_SOURCE_DIR");
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path();
}

}  // namespace nurax::test
