// The crash report as text: the failure by name, its module and logical
// address, the call stack, the registers and the system, then the
// application's own block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/debug/crash_facts.h"

namespace Lark {

// The exception code the report names a failure by (the status codes the
// report server knows), from the signal and its code.
std::uint32_t CrashExceptionCode(const CrashFacts& facts);
// The code's name; none for codes without one.
std::optional<std::string> CrashExceptionName(std::uint32_t code);

// Where an address lies: the file name of its module, the module's region
// (counted from 1 in map order) and the offset in it.
struct LogicalAddress {
  std::string mModule;
  std::uint32_t mSection = 0;
  std::uint64_t mOffset = 0;
};
std::optional<LogicalAddress> FindLogicalAddress(const CrashFacts& facts, std::uint64_t address);

struct CrashReport {
  std::string mTitle;  // "Exception at %04X:%08X"
  std::string mText;   // lines ended by CR LF
};

// The whole report; `infoText` is the application's block (none when empty).
CrashReport BuildCrashReport(const CrashFacts& facts, const std::string& infoText);

}  // namespace Lark
