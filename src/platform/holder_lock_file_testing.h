// TEST-ONLY hook into the take-over of a stale holder file. The program never
// calls it.
#pragma once

namespace nurax::platform {

// Called right after a start moved a stale holder file aside, before it checks
// what it moved (null: nothing); a test widens the moment others may act in.
void set_after_move_aside_for_test(void (*hook)());

}  // namespace nurax::platform
