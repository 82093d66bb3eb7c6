// TEST-ONLY hook into the process-wide path manager. The program never
// calls it.
#pragma once

#include <optional>
#include <string>

namespace nurax::lark::testing {

// Forgets the computed paths and the postfix. With a data root given, the
// next computation takes it in place of the user's data folder ("" stands
// for a user whose data folder is unknown).
void reset_path_manager(std::optional<std::string> user_data_root = std::nullopt);

}  // namespace nurax::lark::testing
