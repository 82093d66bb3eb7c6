// The log lines of the group resource manager: its "grm" and "resources"
// channels.
#pragma once

#include "foundation/log/log.h"

namespace nurax::resources {

// Information under "grm": loads, unloads and waits of groups.
LogMessage grm_info();
// Trouble that the manager survives: damaged "grm.dat", failed jobs.
LogMessage grm_warning();
// The shutdown report of resources still held.
LogMessage resources_error();
LogMessage resources_info();

}  // namespace nurax::resources
