#include "framework/app/app_demo.h"

#include "framework/app/bit_buffer.h"

namespace Lark {

bool AppDemo::ReadDemoFile(std::string& error) {
  error = "Demo playback is not available.";
  return false;
}

void AppDemo::SyncDemoString(std::string& text) {
  Buffer block;
  block.WriteString(text);
  SyncDemoBlock(block);
  block.SeekFront();
  text = block.ReadString();
}

}  // namespace Lark
