/*
 * Reads a crash dump's text line by line into a CrashFacts and answers lookups by register,
 * address and module path. The first word of a line either opens a section, is a record of its own
 * or, in the registers and maps sections, belongs to an entry; ParseStack consumes the stack's
 * lines itself. A bad header, signal line or stack rejects the dump, while a bad register or map
 * line is skipped. The helpers cut views off the caller's text, and the result copies what it
 * keeps.
 */
#include "framework/debug/crash_facts.h"

#include <charconv>

#include "foundation/log/log.h"

namespace Lark {

namespace {

// Moves text past the line and its break. A blank line also gives an empty view, so callers must
// test text, not the line, for the end.
std::string_view NextLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return line;
}

// Only spaces separate words. A word is never empty, so an empty result means the line is used up.
std::string_view NextWord(std::string_view& line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  const std::size_t end = line.find(' ');
  const std::string_view word = line.substr(0, end);
  line = end == std::string_view::npos ? std::string_view() : line.substr(end);
  return word;
}

// The whole word must be a number that fits T. The "0x" is removed first because from_chars does
// not accept it. After false, out may hold a partial value: "12ab" in base 10 stores 12.
template <class T>
bool ParseNumber(std::string_view word, T& out, int base) {
  if (base == 16 && word.substr(0, 2) == "0x") word.remove_prefix(2);
  if (word.empty()) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out, base);
  return error == std::errc() && end == word.data() + word.size();
}

// "start-end perms offset dev inode path"
std::optional<MappedRegion> ParseRegion(std::string_view line) {
  MappedRegion region;
  const std::string_view range = NextWord(line);
  const std::size_t dash = range.find('-');
  const std::string_view perms = NextWord(line);
  const std::string_view offset = NextWord(line);
  NextWord(line);  // device
  NextWord(line);  // inode
  // A line cut short gives empty words, which fail here. The dash is tested first, since npos + 1
  // would wrap to 0 and parse the whole range as the end.
  if (dash == std::string_view::npos || !ParseNumber(range.substr(0, dash), region.mStart, 16) ||
      !ParseNumber(range.substr(dash + 1), region.mEnd, 16) || !ParseNumber(offset, region.mFileOffset, 16) ||
      perms.size() < 3) {
    return std::nullopt;
  }
  // Third character of the permissions, as in "r-xp".
  region.mExecutable = perms[2] == 'x';
  // The path is the rest of the line, so spaces inside it survive.
  const std::size_t path = line.find_first_not_of(' ');
  if (path != std::string_view::npos) region.mPath = std::string(line.substr(path));
  return region;
}

// Returns false so that a parser can log and give up in one statement.
bool Fail(const char* what) {
  nurax::io::log_error.message() << "crash dump: " << what << '\n';
  return false;
}

bool ParseStack(std::string_view& text, CrashFacts& facts, std::string_view header) {
  NextWord(header);  // "stack"
  std::size_t count = 0;
  if (!ParseNumber(NextWord(header), facts.mStackStart, 16) || !ParseNumber(NextWord(header), count, 10)) {
    return Fail("bad stack line");
  }
  // Bounded by what the text can hold: three characters a byte at least.
  if (count > text.size() / 3 + 16) return Fail("stack size beyond the dump");
  // Safe from a corrupt count thanks to the limit above: 300 characters of remaining text allow at
  // most 116 bytes.
  facts.mStack.reserve(count);
  // Also ends when the text does, so a dump cut short keeps the bytes it has.
  while (facts.mStack.size() < count && !text.empty()) {
    std::string_view line = NextLine(text);
    // Not checked: the bytes are taken to follow one another from mStackStart.
    NextWord(line);  // the address
    for (std::string_view byte = NextWord(line); !byte.empty(); byte = NextWord(line)) {
      std::uint8_t value = 0;
      // A value above ff does not fit the byte and fails too.
      if (!ParseNumber(byte, value, 16)) return Fail("bad stack byte");
      facts.mStack.push_back(value);
    }
  }
  return true;
}

}  // namespace

// A missing register and one that held 0 look the same to the caller.
std::uint64_t CrashFacts::Register(const std::string& name) const {
  const auto found = mRegisters.find(name);
  return found == mRegisters.end() ? 0 : found->second;
}

std::optional<std::uint64_t> CrashFacts::StackWord(std::uint64_t address) const {
  // Subtracts instead of adding 8 to the address, which could overflow; the middle test keeps the
  // last subtraction from wrapping. With 32 bytes from 0x1000, 0x1018 leaves 8 and is read, while
  // 0x1019 leaves 7 and gives none.
  if (address < mStackStart || address - mStackStart > mStack.size() ||
      mStack.size() - (address - mStackStart) < sizeof(std::uint64_t)) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const std::size_t at = static_cast<std::size_t>(address - mStackStart);
  // The lowest address holds the lowest byte: 10 20 followed by zeros gives 0x2010.
  for (std::size_t i = 0; i < sizeof value; ++i) value |= static_cast<std::uint64_t>(mStack[at + i]) << (8 * i);
  return value;
}

const MappedRegion* CrashFacts::RegionOf(std::uint64_t address) const {
  for (const MappedRegion& region : mRegions) {
    if (address >= region.mStart && address < region.mEnd) return &region;
  }
  return nullptr;
}

std::uint64_t CrashFacts::ModuleBase(const std::string& path) const {
  // Stands for "none found yet" and becomes 0 when no region has exactly this path.
  std::uint64_t base = UINT64_MAX;
  for (const MappedRegion& region : mRegions) {
    if (region.mPath == path && region.mStart < base) base = region.mStart;
  }
  return base == UINT64_MAX ? 0 : base;
}

std::optional<CrashFacts> ParseCrashDump(std::string_view text) {
  if (NextLine(text) != "nurax crash dump 1") {
    static_cast<void>(Fail("not a crash dump"));
    return std::nullopt;
  }
  CrashFacts facts;
  enum class Section { header, registers, maps } section = Section::header;
  while (!text.empty()) {
    const std::string_view line = NextLine(text);
    std::string_view rest = line;
    const std::string_view word = NextWord(rest);
    // Keywords are tested before the section, so they work in any section. Whatever follows "end"
    // is ignored.
    if (word == "end") break;
    if (word == "registers") {
      section = Section::registers;
    } else if (word == "maps") {
      section = Section::maps;
    } else if (word == "stack") {
      if (!ParseStack(text, facts, line)) return std::nullopt;
      // Otherwise later lines would be read as entries of the section before the stack.
      section = Section::header;
    } else if (word == "signal") {
      std::string_view signal = NextWord(rest), code, address;
      // The words between the values are skipped unread: "signal 11 code 1 address 0x10" gives 11,
      // 1 and 0x10.
      NextWord(rest);
      code = NextWord(rest);
      NextWord(rest);
      address = NextWord(rest);
      if (!ParseNumber(signal, facts.mSignal, 10) || !ParseNumber(code, facts.mCode, 10) ||
          !ParseNumber(address, facts.mFaultAddress, 16)) {
        static_cast<void>(Fail("bad signal line"));
        return std::nullopt;
      }
    } else if (word == "thread") {
      // Cleared because a failed parse may have stored a partial number; a bad thread does not
      // reject the dump.
      if (!ParseNumber(NextWord(rest), facts.mThread, 10)) facts.mThread = 0;
    } else if (section == Section::registers) {
      std::uint64_t value = 0;
      if (ParseNumber(NextWord(rest), value, 16)) facts.mRegisters[std::string(word)] = value;
    } else if (section == Section::maps) {
      // Takes the whole line, as the address range is the first word and is already gone from
      // rest.
      if (auto region = ParseRegion(line)) facts.mRegions.push_back(std::move(*region));
    }
  }
  return facts;
}

}  // namespace Lark
