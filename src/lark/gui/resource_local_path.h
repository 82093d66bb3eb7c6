// A data path's variant in the language's data folder, which the skin's
// caches and the sound loading try before the path itself.
#pragma once

#include <string>

namespace nurax::lark {

// "data/" + the language + the lower-cased rest after the path's "data":
// "data/Images/Logo.png" in German is "data/de/images/logo.png". The "data"
// is the one at the start, or the first after the executable's folder in an
// absolute path below it; a path with neither is returned unchanged.
std::string resource_local_path(const std::string& path);

}  // namespace nurax::lark
