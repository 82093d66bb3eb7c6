#include "foundation/files/report_file.h"

#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "platform/file_system.h"
#include "platform/folders.h"

namespace nurax {

namespace {

constexpr std::uint32_t unique_attempts = 101;

bool writes(int mode) { return (mode & (file_mode::out | file_mode::trunc)) != 0; }
bool reads(int mode) { return (mode & file_mode::in) != 0; }

bool is_folder(const std::string& path) { return platform::path_status(path).directory; }

// Creates the folder and its missing parents, each private to the user.
bool make_private_folders(const std::string& folder) {
  if (folder.empty()) return false;
  std::string built = folder.front() == '/' ? "/" : "";
  std::size_t pos = built.size();
  while (pos < folder.size()) {
    std::size_t end = folder.find('/', pos);
    if (end == std::string::npos) end = folder.size();
    if (end > pos) {
      if (!built.empty() && built.back() != '/') built += '/';
      built.append(folder, pos, end - pos);
      if (!is_folder(built) && !platform::make_directory(built, 0700)) return false;
    }
    pos = end + 1;
  }
  return true;
}

}  // namespace

ReportFolders ReportFolders::of_process() {
  ReportFolders folders;
  const std::string exe = platform::executable_path();
  folders.exe_folder = exe.substr(0, find_last_of(exe, "\\/"));
  folders.user_folder = platform::user_state_folder();
  return folders;
}

bool open_report_file(File& file, const char* path, int mode) {
  return open_with_fallbacks(file, path, mode, ReportFolders::of_process());
}

bool open_with_fallbacks(File& file, const char* path, int mode, const ReportFolders& folders) {
  if (file.is_open() || path == nullptr) return false;
  std::string_view folder, stem, extension;
  split_path(path, folder, stem, extension);

  if (!folder.empty()) {
    if (try_open_in_folder(file, folder, stem, extension, mode)) return true;
    if (reads(mode)) return false;
  }
  if (!folders.exe_folder.empty()) {
    if ((!writes(mode) || platform::is_writable_folder(folders.exe_folder)) &&
        try_open_in_folder(file, folders.exe_folder, stem, extension, mode)) {
      return true;
    }
    if (reads(mode)) return false;
  }
  const std::string& user = folders.user_folder;
  const bool usable = writes(mode) ? make_private_folders(user) : is_folder(user);
  return usable && try_open_in_folder(file, user, stem, extension, mode);
}

bool try_open_in_folder(File& file, std::string_view folder, std::string_view stem, std::string_view extension,
                        int mode) {
  file.set_owner_only(true);
  const std::string path = join_path(folder, stem, extension);
  if (writes(mode) && platform::path_status(path).regular) {
    const std::string previous = join_path(folder, std::string(stem) + ".prev", extension);
    platform::remove_file(previous);
    platform::rename_path(path, previous);
  }
  if (file.open_path(path, mode)) return true;
  if (reads(mode)) return false;
  return open_unique(file, folder, stem, extension, mode);
}

bool open_unique(File& file, std::string_view folder, std::string_view stem, std::string_view extension, int mode) {
  file.set_owner_only(true);
  bool opened = false;
  for (std::uint32_t n = 1; n <= unique_attempts && !opened; ++n) {
    if (n > 1) default_log.message() << "can't create unique file, trying again" << '\n';
    std::string name(stem);
    name += '_';
    append_base36(name, n);
    opened = file.open_path(join_path(folder, name, extension), mode);
  }
  return opened;
}

void append_base36(std::string& out, std::uint32_t n) {
  char digits[8];
  int count = 0;
  do {
    const std::uint32_t digit = n % 36;
    digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    n /= 36;
  } while (n != 0);
  while (count > 0) out += digits[--count];
}

}  // namespace nurax
