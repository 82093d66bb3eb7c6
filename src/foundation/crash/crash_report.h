// The process's last word on a fatal signal or std::terminate: a crash dump
// (crash_dump.h), then the failing thread's call stack in the main log (past
// every filter); then the process dies as it would have.
#pragma once

#include <string>

#include "foundation/crash/crash_dump.h"

namespace nurax {

// Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (run
// on an alternate stack, so that a stack overflow can still be reported: the
// installing thread gets one here, every thread the project starts gets its
// own, platform/thread.h) and the std::terminate handler. It also prepares
// the dump: its names and its folders, held open (the executable's folder
// when only this user may write to it; the per-user state folder, where its
// way is judged fit (platform/state_folder.h), made at a crash when the
// executable's is not usable). The first call installs; later calls
// do nothing. The handlers found before are kept but not called: after the
// report the signal's default action ends the process.
void install_unhandled_exception_filter();

// Writes the crash dump; returns 0 (the default handling follows).
int unhandled_exception_filter(const ExceptionPointers& pointers);

// Once installed: the dump in the prepared folders, with async-signal-safe
// calls only, then the call stack to the main log. Before: write_minidump
// to the executable's base name with ".dmp" ("minidump.dmp" when the
// executable is unknown).
void write_crash_dump(const ExceptionPointers& pointers);

// For a handler that takes over from this one and goes on after the dump:
// write_crash_dump under the same deadline as this handler's own report
// (should the walk or the log hang, the process dies with the pointers'
// signal), lifted again before returning. The path of the dump written in
// the prepared folders, empty when none was; it stays valid for the rest of
// the process.
const char* write_crash_dump_in_time(const ExceptionPointers& pointers);

// The name of the last dump for the crash handler of the application
// frame; always empty.
std::string crash_dump_name();

// Writes the dump to `path` by the report-file rule (a bare name lands in
// the executable's folder; this user's existing dump is kept as its ".prev";
// new files are readable by their owner only), then the call stack (from the
// pointers' context, or the calling thread's) to the main log. True when the
// dump was written.
[[nodiscard]] bool write_minidump(const char* path, const ExceptionPointers& pointers);

}  // namespace nurax
