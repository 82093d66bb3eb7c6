// What the reporter learns of a crash from the crashed process's dump: the
// signal, the failing thread's registers, a copy of its stack and the
// process's memory map.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lark {

// One line of the memory map.
struct MappedRegion {
  std::uint64_t mStart = 0;
  std::uint64_t mEnd = 0;  // one past the last byte
  std::uint64_t mFileOffset = 0;
  bool mExecutable = false;
  std::string mPath;  // empty for anonymous memory
};

struct CrashFacts {
  int mSignal = 0;  // 0: std::terminate
  int mCode = 0;
  std::uint64_t mFaultAddress = 0;
  std::int64_t mThread = 0;
  std::map<std::string, std::uint64_t> mRegisters;
  std::uint64_t mStackStart = 0;
  std::vector<std::uint8_t> mStack;
  std::vector<MappedRegion> mRegions;

  // The register's value; 0 when the dump lacks it.
  std::uint64_t Register(const std::string& name) const;
  // The stack word at the address when the copy holds all its bytes.
  std::optional<std::uint64_t> StackWord(std::uint64_t address) const;
  // The mapped file region that holds the address; null when none does.
  const MappedRegion* RegionOf(std::uint64_t address) const;
  // The lowest start of the regions mapped from the file: its load address.
  std::uint64_t ModuleBase(const std::string& path) const;
};

// Reads the dump format of the foundation's crash handler; none, with the
// reason logged, when its header or a line it needs is malformed. A dump cut
// short still gives what it holds.
[[nodiscard]] std::optional<CrashFacts> ParseCrashDump(std::string_view text);

}  // namespace Lark
