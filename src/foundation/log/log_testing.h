// TEST-ONLY hooks into the process-wide log. The program never calls them.
#pragma once

#include <string>

namespace nurax::testing {

// Puts the log back to its start-up state (every filter new, the ".log.ini"
// not yet read) and points the main log and its ".log.ini" at the given
// paths.
void reset_log(const std::string& log_path, const std::string& ini_path);

}  // namespace nurax::testing
