// The folder the framework puts before the names of its own output ("_dump",
// "_screenshots", demo files, the sound caches). The application-data
// folders themselves are in platform/app_data_folders.h.
#pragma once

#include <string>

namespace Lark {

// Sets the folder, adding '/' when it ends in no separator. Every system this
// build runs on counts as a current one (windows_version.h), so the folder is
// always taken.
void SetAppDataDir(const std::string& folder);
// Empty until set: the output then lands in the current folder.
std::string GetAppDataDir();

}  // namespace Lark
