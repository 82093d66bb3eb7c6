// Where a program named by the process lies, found before it is started: a
// child then only has to exec it.
#pragma once

#include <string>

namespace nurax::platform {

// The program's full path: a name with a '/' as it is where absolute, else
// the first executable file of that name in PATH's absolute folders (a
// relative entry, an empty one meaning the current folder, could lead to a
// planted program); empty where there is none.
std::string program_path(const std::string& program);

}  // namespace nurax::platform
