// Crash dumps as the reporter reads them: any bytes give facts or a refusal,
// and a report built from the facts never reads outside the stack copy.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/debug/crash_facts.h"
#include "framework/debug/crash_report_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<Lark::CrashFacts> facts = Lark::ParseCrashDump(bytes);
  if (!facts) return 0;
  if (facts->mStack.size() > size) __builtin_trap();
  static_cast<void>(Lark::BuildCrashReport(*facts, ""));
  return 0;
}
