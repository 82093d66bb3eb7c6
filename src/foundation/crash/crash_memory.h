// Reads of this process's own memory that never fault: a crash report looks
// at stacks and pointers that may be damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nurax {

// Copies up to `size` bytes at `address` into `out`; returns how many were
// copied, fewer than asked where unreadable memory begins.
std::size_t read_memory(std::uint64_t address, void* out, std::size_t size);

// The same through a pipe (the kernel refuses to write unreadable memory
// into it); read_memory falls back to it where process_vm_readv is not
// allowed.
std::size_t read_memory_through_pipe(std::uint64_t address, void* out, std::size_t size);

// True when all `size` bytes at `address` can be read.
bool is_readable(std::uint64_t address, std::size_t size);

// Reads a value of type T when all its bytes are readable.
template <class T>
bool read_value(std::uint64_t address, T& out) {
  return read_memory(address, &out, sizeof(T)) == sizeof(T);
}

// Reads a zero-terminated string of `unit`-byte characters (1, 2 or 4) at
// `address`, at most `max_units` of them. Returns false when the string is
// unreadable before its terminator and it is not cut by `max_units`;
// `truncated` tells whether the limit cut it.
bool read_c_string(std::uint64_t address, std::size_t unit, std::size_t max_units, std::u32string& out,
                   bool& truncated);

}  // namespace nurax
