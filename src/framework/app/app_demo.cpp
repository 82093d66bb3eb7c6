#include "framework/app/app_demo.h"

namespace Lark {

bool AppDemo::ReadDemoFile(std::string& error) {
  error = "Demo playback is not available.";
  return false;
}

}  // namespace Lark
