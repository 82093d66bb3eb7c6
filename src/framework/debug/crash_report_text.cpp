/*
 * Turns the facts of one crash into the report's title and text. BuildCrashReport maps signal and
 * code to a status code, names it and places the program counter in a module, then appends the
 * stack walk, the registers, the system and the application's block. The heading and the stack
 * lines share FindLogicalAddress, so an address reads the same in both. No state is kept between
 * calls: the crash data comes from the const CrashFacts, while the system line is asked of the
 * running kernel.
 */
#include "framework/debug/crash_report_text.h"

#include <signal.h>
#include <sys/utsname.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <utility>

#include "framework/debug/crash_symbols.h"

namespace Lark {

namespace {

constexpr const char* line_end = "\r\n";
// Bounds the report's length on very deep recursion; the first frame, written before the loop,
// counts towards it.
constexpr int max_frames = 512;
// What std::abort reports as on the system the codes come from.
constexpr std::uint32_t fatal_app_exit_code = 0x40000015;

// CrashExceptionName searches this from the front. The size is spelled out, so it must change with
// the list: a surplus entry does not compile, while a missing one leaves a pair with code 0 and a
// null name at the end. fatal_app_exit_code has no entry, so an abort is reported as "Unknown
// exception" with its code.
constexpr std::array<std::pair<std::uint32_t, const char*>, 29> exception_names{{
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
}};

// The arguments reach snprintf unchecked, so each must have exactly the type its conversion reads,
// and strings go in as c_str().
template <class... Args>
std::string FormatText(const char* format, Args... args) {
  std::array<char, 1024> text{};
  const int length = std::snprintf(text.data(), text.size(), format, args...);
  if (length <= 0) return {};
  // snprintf returns the length the whole text would have had, so a 1500-character result is
  // clamped to the 1023 characters that fit. Callers add line_end outside the format, so a cut
  // line still ends properly.
  return std::string(text.data(), std::min(static_cast<std::size_t>(length), text.size() - 1));
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* SignalName(int signal) {
  switch (signal) {
    case 0:
      return "terminate";
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    case SIGTRAP:
      return "SIGTRAP";
    default:
      return "signal";
  }
}

// A stack that has run out faults close to the stack pointer: less than 64 KiB below it, or less
// than 4 KiB above. With rsp 0x7FFE00010000, a fault at 0x7FFE00008000 lies 0x8000 below and
// counts as an overflow, while one at 0x7FFE00000000 is exactly 64 KiB away and stays an access
// violation. A fault address of zero never counts.
bool IsStackOverflow(const CrashFacts& facts) {
  constexpr std::uint64_t reach = 64 * 1024;
  const std::uint64_t sp = facts.Register("rsp");
  return facts.mFaultAddress != 0 && facts.mFaultAddress + reach > sp && facts.mFaultAddress < sp + 4096;
}

std::string FrameLine(const CrashFacts& facts, const CrashSymbols& symbols, std::uint64_t frame, std::uint64_t pc,
                      bool returnAddress) {
  // A return address points after its call: look up the call itself.
  const std::optional<CrashSymbol> symbol = symbols.Find(returnAddress && pc != 0 ? pc - 1 : pc);
  const std::optional<LogicalAddress> where = FindLogicalAddress(facts, pc);
  std::string line = FormatText("%016" PRIX64 "  %016" PRIX64 "  ", frame, pc);
  // For return address 0x401050 in a function starting at 0x401000, the lookup of 0x40104F gives
  // displacement 0x4F, and the added 1 prints "+50". Without the step back, a call that ends its
  // function would be named after the next function.
  if (symbol) {
    // Shown from the return address itself.
    line += symbol->mName + FormatText("+%" PRIX64, symbol->mDisplacement + (returnAddress ? 1 : 0));
    if (where) line += " " + where->mModule;
  } else if (where) {
    line += FormatText("%04X:%08" PRIX64 " ", where->mSection, where->mOffset) + where->mModule;
  } else {
    line += "?";
  }
  return line + line_end;
}

// Frame pointers through the copy of the stack: the saved frame pointer and
// the return address above it, while each frame lies above the last.
std::string WalkStackByFramePointers(const CrashFacts& facts) {
  // Built once for the whole walk and handed to each line.
  const CrashSymbols symbols(facts);
  std::uint64_t pc = facts.Register("rip");
  std::uint64_t frame = facts.Register("rbp");
  std::string text = FrameLine(facts, symbols, frame, pc, false);
  for (int count = 1; count < max_frames; ++count) {
    const std::optional<std::uint64_t> next = facts.StackWord(frame);
    const std::optional<std::uint64_t> returnAddress = facts.StackWord(frame + 8);
    // The walk ends at a word the copy does not hold, a misaligned or null saved pointer, or a
    // null return address. Requiring each frame to lie strictly above the last keeps a damaged or
    // circular chain from looping.
    if (!next || !returnAddress || *next % 8 != 0 || *next <= frame || *returnAddress == 0) break;
    pc = *returnAddress;
    frame = *next;
    text += FrameLine(facts, symbols, frame, pc, true);
  }
  return text;
}

std::string Registers(const CrashFacts& facts) {
  const auto r = [&facts](const char* name) { return facts.Register(name); };
  std::string text;
  text += FormatText("RAX:%016" PRIX64 " RBX:%016" PRIX64 " RCX:%016" PRIX64 " RDX:%016" PRIX64, r("rax"), r("rbx"),
                     r("rcx"), r("rdx")) +
          line_end;
  text += FormatText("RSI:%016" PRIX64 " RDI:%016" PRIX64 " R8:%016" PRIX64 " R9:%016" PRIX64, r("rsi"), r("rdi"),
                     r("r8"), r("r9")) +
          line_end;
  text += FormatText("R10:%016" PRIX64 " R11:%016" PRIX64 " R12:%016" PRIX64 " R13:%016" PRIX64, r("r10"), r("r11"),
                     r("r12"), r("r13")) +
          line_end;
  text += FormatText("R14:%016" PRIX64 " R15:%016" PRIX64, r("r14"), r("r15")) + line_end;
  text += FormatText("RIP:%016" PRIX64 " RSP:%016" PRIX64 "  RBP:%016" PRIX64, r("rip"), r("rsp"), r("rbp")) + line_end;
  text += FormatText("Flags:%08" PRIX64, r("eflags")) + line_end;
  return text;
}

// Asked in the process that builds the report, not taken from the dump.
std::string DescribeSystem() {
  utsname name{};
  if (uname(&name) != 0) return std::string("System: unknown") + line_end;
  return FormatText("System: %s %s %s %s", name.sysname, name.release, name.version, name.machine) + line_end;
}

}  // namespace

// Signals without a case, among them SIGABRT and the 0 that SignalName calls "terminate", get
// fatal_app_exit_code.
std::uint32_t CrashExceptionCode(const CrashFacts& facts) {
  switch (facts.mSignal) {
    case SIGSEGV:
      return IsStackOverflow(facts) ? 0xC00000FD : 0xC0000005;
    case SIGBUS:
      return facts.mCode == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
      return facts.mCode == ILL_PRVOPC ? 0xC0000096 : 0xC000001D;
    case SIGTRAP:
      return 0x80000003;
    case SIGFPE:
      switch (facts.mCode) {
        case FPE_INTDIV:
          return 0xC0000094;
        case FPE_INTOVF:
          return 0xC0000095;
        case FPE_FLTDIV:
          return 0xC000008E;
        case FPE_FLTOVF:
          return 0xC0000091;
        case FPE_FLTUND:
          return 0xC0000093;
        case FPE_FLTRES:
          return 0xC000008F;
        default:
          // FPE_FLTINV and codes not listed above end here as an invalid operation.
          return 0xC0000090;
      }
    default:
      return fatal_app_exit_code;
  }
}

std::optional<std::string> CrashExceptionName(std::uint32_t code) {
  for (const auto& [known, name] : exception_names) {
    if (known == code) return std::string(name);
  }
  return std::nullopt;
}

std::optional<LogicalAddress> FindLogicalAddress(const CrashFacts& facts, std::uint64_t address) {
  const MappedRegion* region = facts.RegionOf(address);
  // "[stack]", "[heap]" and the like are no modules.
  if (region == nullptr || region->mPath.empty() || region->mPath.front() != '/') return std::nullopt;
  LogicalAddress where;
  where.mModule = FileName(region->mPath);
  // Counts the regions with the same path up to and including the one found. The test compares
  // addresses, so RegionOf must point into mRegions itself. If a module's regions start at 0x1000,
  // 0x5000 and 0x9000, address 0x5A10 gives section 2 and offset 0xA10, printed as
  // "0002:00000A10".
  for (const MappedRegion& other : facts.mRegions) {
    if (other.mPath != region->mPath) continue;
    ++where.mSection;
    if (&other == region) break;
  }
  where.mOffset = address - region->mStart;
  return where;
}

CrashReport BuildCrashReport(const CrashFacts& facts, const std::string& infoText) {
  CrashReport report;
  const std::uint32_t code = CrashExceptionCode(facts);
  const std::uint64_t pc = facts.Register("rip");
  // Widened to the type that %llX reads.
  const auto thread = static_cast<unsigned long long>(facts.mThread);
  std::string& text = report.mText;
  if (const std::optional<std::string> name = CrashExceptionName(code)) {
    text += FormatText("Exception: %s (code 0x%x) at address %016" PRIX64 " in thread %llX", name->c_str(), code, pc,
                       thread);
  } else {
    text += FormatText("Unknown exception: (code 0x%x) at address %016" PRIX64 " in thread %llX", code, pc, thread);
  }
  text += line_end;
  text += FormatText("Signal: %s (%d), code %d, fault address %016" PRIX64, SignalName(facts.mSignal), facts.mSignal,
                     facts.mCode, facts.mFaultAddress) +
          line_end;
  const std::optional<LogicalAddress> where = FindLogicalAddress(facts, pc);
  text += "Module: " + (where ? where->mModule : std::string()) + line_end;
  // A program counter outside any module, as after a call through a null pointer, leaves the
  // module name empty and gives 0000:00000000 here and in the title.
  const std::uint32_t section = where ? where->mSection : 0;
  const std::uint64_t offset = where ? where->mOffset : 0;
  text += FormatText("Logical Address: %04X:%08" PRIX64, section, offset) + line_end + line_end;
  text += WalkStackByFramePointers(facts) + line_end;
  text += Registers(facts) + line_end;
  text += DescribeSystem();
  // The block goes in as it stands, with no line end added after it.
  if (!infoText.empty()) text += line_end + infoText;
  report.mTitle = FormatText("Exception at %04X:%08" PRIX64, section, offset);
  return report;
}

}  // namespace Lark
