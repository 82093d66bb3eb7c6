// The process's last word: when a fatal signal arrives or std::terminate is
// called, the failing thread's call stack goes into the main log (past every
// filter, so even with logging off) and a crash dump (crash_dump.h) is
// written beside the executable; then the process dies as it would have.
#pragma once

#include <string>

#include "foundation/crash/crash_dump.h"

namespace nurax {

// Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (run
// on an alternate stack of the installing thread, so that a stack overflow
// can still be reported) and the std::terminate handler. The first call
// installs; later calls do nothing. The handlers found before are kept but
// not called: after the report the signal's default action ends the process.
void install_unhandled_exception_filter();

// Writes the crash dump; returns 0 (the default handling follows).
int unhandled_exception_filter(const ExceptionPointers& pointers);

// Writes the call stack to the main log and the dump to the executable's
// base name with ".dmp" ("minidump.dmp" when the executable is unknown).
void write_crash_dump(const ExceptionPointers& pointers);

// The name of the last dump for the crash handler of the application
// frame; always empty.
std::string crash_dump_name();

// Writes the call stack (from the pointers' context, or the calling
// thread's) to the main log, then the dump to `path` by the report-file rule
// (a bare name lands in the executable's folder; an existing dump is kept as
// its ".prev"; new files are readable by their owner only). True when the
// dump was written.
[[nodiscard]] bool write_minidump(const char* path, const ExceptionPointers& pointers);

}  // namespace nurax
