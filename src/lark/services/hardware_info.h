// The hardware values of this machine that the statistics report once per
// distinct set: screen size, memory, processors and the system's version.
#pragma once

#include "lark/services/web_statistics_text.h"

namespace nurax::lark {

// Values the system cannot give are 0.
Hardware this_machine_hardware();

}  // namespace nurax::lark
