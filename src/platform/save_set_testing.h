// TEST-ONLY hook into the save set's gate. The program never calls it.
#pragma once

#include <string>

namespace nurax::platform {

// Called with the host path each time the gate lets a write in the save
// set's folders pass, before the write is made (null: nothing); a test acts
// as another user in that moment.
void set_after_gate_for_test(void (*hook)(const std::string& path));

}  // namespace nurax::platform
