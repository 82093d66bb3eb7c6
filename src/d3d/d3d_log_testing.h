// TEST-ONLY hook into "d3d.log". The program never calls it.
#pragma once

#include <string>

namespace nurax::g::d3d::testing {

// Closes "d3d.log" and points it at another path (truncated by the next message).
void reset_log(const std::string& path);

}  // namespace nurax::g::d3d::testing
