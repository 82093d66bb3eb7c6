// TEST-ONLY hooks into the process-wide log. The program never calls them.
#pragma once

#include <string>

namespace nurax::testing {

// Puts the log back to its start-up state (every filter new, the ".log.ini"
// not yet read, no log held, the main log not made and no channel's sink,
// so that what a test judges is not what an earlier test wrote) and points
// the main log and its ".log.ini" at the given paths.
void reset_log(const std::string& log_path, const std::string& ini_path);

}  // namespace nurax::testing
