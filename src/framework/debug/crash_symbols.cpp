/*
 * Turns addresses of the crashed process into function names with elfutils' libdwfl. The
 * constructor reports each mapped file once, at the base it had in that process, so Find can take
 * the addresses unchanged. If the session cannot be started, Find has no answer for any address.
 */
#include "framework/debug/crash_symbols.h"

#include <elfutils/libdwfl.h>

#include <set>

#include "foundation/crash/call_stack.h"

namespace Lark {

// libdwfl keeps the pointer to mCallbacks, which in turn points to mDebugInfoPath, so all of it
// has to stay in place until dwfl_end.
struct CrashSymbols::Session {
  Dwfl_Callbacks mCallbacks{};
  char* mDebugInfoPath = nullptr;
  Dwfl* mDwfl = nullptr;
};

CrashSymbols::CrashSymbols(const CrashFacts& facts) : mSession(std::make_unique<Session>()) {
  mSession->mCallbacks.find_elf = dwfl_build_id_find_elf;
  mSession->mCallbacks.find_debuginfo = dwfl_standard_find_debuginfo;
  mSession->mCallbacks.debuginfo_path = &mSession->mDebugInfoPath;
  mSession->mDwfl = dwfl_begin(&mSession->mCallbacks);
  if (mSession->mDwfl == nullptr) return;
  dwfl_report_begin(mSession->mDwfl);
  std::set<std::string> reported;
  for (const MappedRegion& region : facts.mRegions) {
    // Only files: "[vdso]", "[heap]" and the like have no table to read.
    if (region.mPath.empty() || region.mPath.front() != '/' || !reported.insert(region.mPath).second) continue;
    // A file that is gone or not ELF is simply left without names.
    static_cast<void>(dwfl_report_elf(mSession->mDwfl, region.mPath.c_str(), region.mPath.c_str(), -1,
                                      facts.ModuleBase(region.mPath), false));
  }
  dwfl_report_end(mSession->mDwfl, nullptr, nullptr);
}

CrashSymbols::~CrashSymbols() {
  if (mSession->mDwfl != nullptr) dwfl_end(mSession->mDwfl);
}

std::optional<CrashSymbol> CrashSymbols::Find(std::uint64_t address) const {
  if (mSession->mDwfl == nullptr) return std::nullopt;
  Dwfl_Module* module = dwfl_addrmodule(mSession->mDwfl, address);
  if (module == nullptr) return std::nullopt;
  GElf_Off offset = 0;
  GElf_Sym symbol;
  const char* name = dwfl_module_addrinfo(module, address, &offset, &symbol, nullptr, nullptr, nullptr);
  if (name == nullptr) return std::nullopt;
  // The offset is the distance from the symbol's start: 0x1024 in a function at 0x1000 gives 0x24.
  return CrashSymbol{nurax::frame_function_name(name), offset};
}

}  // namespace Lark
