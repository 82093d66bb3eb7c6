#include "foundation/crash/crash_memory.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace nurax {

namespace {

// Pieces never cross a page: the kernel copies each piece whole or not at
// all, so splitting at pages finds where readable memory ends.
std::size_t piece_size(std::uint64_t address, std::size_t left) {
  const std::uint64_t page = platform::page_size();
  return static_cast<std::size_t>(std::min<std::uint64_t>(left, page - address % page));
}

// The kernel copies (or refuses) on our behalf, so a bad address gives an
// error instead of a fault.
std::size_t read_with_vm_readv(std::uint64_t address, char* out, std::size_t size, bool& failed) {
  constexpr std::size_t max_pieces = 64;
  std::size_t done = 0;
  while (done < size) {
    iovec local[max_pieces];
    iovec remote[max_pieces];
    std::size_t count = 0;
    std::size_t batch = 0;
    while (count < max_pieces && done + batch < size) {
      const std::size_t piece = piece_size(address + done + batch, size - done - batch);
      local[count] = {out + done + batch, piece};
      remote[count] = {reinterpret_cast<void*>(address + done + batch), piece};
      batch += piece;
      ++count;
    }
    const ssize_t got = process_vm_readv(getpid(), local, count, remote, count, 0);
    if (got < 0) {
      failed = errno != EFAULT && errno != ESRCH;
      return done;
    }
    done += static_cast<std::size_t>(got);
    if (static_cast<std::size_t>(got) < batch) break;
  }
  return done;
}

}  // namespace

std::size_t read_memory(std::uint64_t address, void* out, std::size_t size) {
  if (size == 0) return 0;
  if (address == 0 || address + size < address) return 0;
  char* bytes = static_cast<char*>(out);
  bool failed = false;
  const std::size_t done = read_with_vm_readv(address, bytes, size, failed);
  if (!failed) return done;
  return done + read_memory_through_pipe(address + done, bytes + done, size - done);
}

std::size_t read_memory_through_pipe(std::uint64_t address, void* buffer, std::size_t size) {
  // Writing unreadable memory into a pipe fails with EFAULT instead of faulting.
  char* out = static_cast<char*>(buffer);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return 0;
  std::size_t done = 0;
  while (done < size) {
    const std::size_t piece = piece_size(address + done, size - done);
    const ssize_t put = write(fds[1], reinterpret_cast<const void*>(address + done), piece);
    if (put <= 0) break;
    const ssize_t got = read(fds[0], out + done, static_cast<std::size_t>(put));
    if (got != put) break;
    done += static_cast<std::size_t>(got);
    if (static_cast<std::size_t>(put) < piece) break;
  }
  close(fds[0]);
  close(fds[1]);
  return done;
}

bool is_readable(std::uint64_t address, std::size_t size) {
  char probe[256];
  for (std::size_t done = 0; done < size;) {
    const std::size_t part = std::min(size - done, sizeof probe);
    if (read_memory(address + done, probe, part) != part) return false;
    done += part;
  }
  return true;
}

bool read_c_string(std::uint64_t address, std::size_t unit, std::size_t max_units, std::u32string& out,
                   bool& truncated) {
  out.clear();
  truncated = false;
  if (unit != 1 && unit != 2 && unit != 4) return false;
  char chunk[256];
  std::uint64_t at = address;
  while (true) {
    // Read up to the end of the page at most, so that a string ending just
    // before an unreadable page is still read whole.
    const std::size_t want = std::max(unit, piece_size(at, sizeof chunk) / unit * unit);
    const std::size_t got = read_memory(at, chunk, want) / unit * unit;
    if (got == 0) return false;
    for (std::size_t i = 0; i < got; i += unit) {
      char32_t c = 0;
      if (unit == 1) c = static_cast<unsigned char>(chunk[i]);
      if (unit == 2) {
        char16_t u;
        std::memcpy(&u, chunk + i, 2);
        c = u;
      }
      if (unit == 4) std::memcpy(&c, chunk + i, 4);
      if (c == 0) return true;
      if (out.size() == max_units) {
        truncated = true;
        return true;
      }
      out.push_back(c);
    }
    at += got;
  }
}

}  // namespace nurax
