/*
 * Resolves a program name to an absolute path that can be executed, or to an empty string, by
 * checking candidates on disk.
 */
#include "platform/window/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace nurax::platform {
namespace {

bool is_executable_file(const std::string& path) {
  struct stat st;
  // The S_ISREG test rules out folders, for which X_OK only means they can be searched; stat
  // follows links, so a link to a program counts.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string program_path(const std::string& program) {
  if (program.find('/') != std::string::npos) {
    return program.front() == '/' && is_executable_file(program) ? program : "";
  }
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty() || folder.front() != '/') continue;
    const std::string candidate = folder + "/" + program;
    if (is_executable_file(candidate)) return candidate;
  }
  return "";
}

}  // namespace nurax::platform
