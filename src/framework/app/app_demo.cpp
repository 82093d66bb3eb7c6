/*
 * Gives the base class its playback refusal and carries texts and numbers through SyncDemoBlock as
 * one-value blocks, rewound before reading, so a derived recorder need only override the block
 * form.
 */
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

std::uint32_t AppDemo::SyncDemoNumber(std::uint32_t number) {
  Buffer block;
  block.WriteLong(static_cast<std::int32_t>(number));
  SyncDemoBlock(block);
  block.SeekFront();
  return static_cast<std::uint32_t>(block.ReadLong());
}

}  // namespace Lark
