// Names for the addresses of a crashed process, read from the symbol tables
// of the files its memory map names (the reporter runs after the crash, in a
// process of its own).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/debug/crash_facts.h"

namespace Lark {

struct CrashSymbol {
  std::string mName;  // demangled, without parameters
  std::uint64_t mDisplacement = 0;
};

class CrashSymbols {
 public:
  explicit CrashSymbols(const CrashFacts& facts);
  ~CrashSymbols();
  CrashSymbols(const CrashSymbols&) = delete;
  CrashSymbols& operator=(const CrashSymbols&) = delete;

  // The function that holds the address; none when no module or symbol does.
  std::optional<CrashSymbol> Find(std::uint64_t address) const;

 private:
  struct Session;
  std::unique_ptr<Session> mSession;
};

}  // namespace Lark
