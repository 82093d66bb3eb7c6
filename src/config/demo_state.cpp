/*
 * Holds one plain process-wide pointer to the demo state; setting it copies and frees nothing.
 */
#include "config/demo_state.h"

namespace Lark {

namespace {

DemoState* current_demo_state = nullptr;

}  // namespace

DemoState* GetDemoState() { return current_demo_state; }

void SetDemoState(DemoState* state) { current_demo_state = state; }

}  // namespace Lark
