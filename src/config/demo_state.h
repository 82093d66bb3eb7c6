// What the application's demo recorder shares with the settings that demos
// carry: whether a demo is being recorded or played back, and the named
// demo values (a setting's key and its text) that the demo file stores.
#pragma once

#include <map>
#include <string>

namespace Lark {

struct DemoState {
  bool mRecording = false;
  bool mPlaying = false;
  std::map<std::string, std::string> mDemoValues;
};

// The application owns its demo state and makes it known here for the life
// of the run; null while there is none.
DemoState* GetDemoState();
void SetDemoState(DemoState* state);

}  // namespace Lark
