// The crash dump: a compact text format of our own, since this platform has
// no minidump writer. It holds what a maintainer needs to place the failure
// and nothing more:
//
//   nurax crash dump 1
//   reason signal                        ("terminate" for std::terminate)
//   signal <n> code <n> address 0x<hex>  (the signal, its code, the fault address)
//   thread <id>
//   registers
//   <name> 0x<16 hex digits>             (one line per register)
//   stack 0x<start> <byte count>
//   <16 hex digits> <up to 16 bytes in hex>  (a bounded copy from the stack pointer up)
//   maps
//   <the process's memory map, as /proc/self/maps gives it>
//   end
#pragma once

#include <signal.h>
#include <ucontext.h>

#include <cstddef>

namespace nurax {

// What the handler knows of a failure.
struct ExceptionPointers {
  int signal = 0;                       // 0: std::terminate, no signal
  const siginfo_t* info = nullptr;      // may be null
  const ucontext_t* context = nullptr;  // the failing thread's registers; may be null
};

// The bytes of the stack copied at most (below the stack pointer only its
// red zone).
inline constexpr std::size_t crash_dump_stack_bytes = 16 * 1024;
inline constexpr std::size_t crash_dump_red_zone = 128;
inline constexpr std::size_t crash_dump_maps_bytes = 256 * 1024;

// Writes the dump of the failure to the open file `fd` with async-signal-safe
// calls only (no allocation, no lock, no stdio; its buffers, about 21 KB, are
// on the calling thread's stack). True when every byte was written.
[[nodiscard]] bool write_crash_dump_file(int fd, const ExceptionPointers& pointers);

}  // namespace nurax
