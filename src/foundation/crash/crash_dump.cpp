/*
 * Turns a failure's signal data, registers, stack bytes and memory map into text on an open
 * descriptor. One DumpWriter on the caller's stack gathers the text of every section and passes it
 * on in blocks of at most 4096 bytes. The registers come before the stack because writing them
 * also yields the stack pointer the copy starts from. A failed write stops no section: the writer
 * drops what follows and finish() reports it. finish() has to be the last call, since no
 * destructor flushes the buffer.
 */
#include "foundation/crash/crash_dump.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "foundation/crash/crash_memory.h"
#include "platform/file_system.h"

namespace nurax {

namespace {

// Text straight to the file through a fixed buffer.
class DumpWriter {
 public:
  explicit DumpWriter(int fd) : fd_(fd) {}
  DumpWriter(const DumpWriter&) = delete;
  DumpWriter& operator=(const DumpWriter&) = delete;

  void put(char c) {
    if (used_ == sizeof buffer_) flush();
    buffer_[used_++] = c;
  }
  void text(const char* s) {
    while (*s != '\0') put(*s++);
  }
  void text(const char* s, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) put(s[i]);
  }
  // Highest digit first, padded with zeros: 0x4f with two digits takes shift 4 for '4', then shift
  // 0 for 'f'.
  void hex(std::uint64_t value, int digits) {
    static const char hex_digits[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) put(hex_digits[(value >> shift) & 0xf]);
  }
  void number(long long value) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
      put('-');
      // Negated as unsigned, because the lowest long long has no positive counterpart.
      magnitude = 0 - magnitude;
    }
    // Filled lowest digit first and put out backwards; the largest magnitude, 2^63, has 19 digits.
    char digits[20];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) put(digits[--count]);
  }
  // Writes out what is buffered; true when every byte so far was written.
  bool finish() {
    flush();
    return written_all_;
  }

 private:
  // Empties the buffer even after a failure, so put() always finds room; the text is then lost and
  // written_all_ stays false.
  void flush() {
    std::size_t done = 0;
    while (done < used_ && written_all_) {
      const ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        // A write of 0 bytes counts as a failure too, or the loop might never end.
        written_all_ = false;
      }
    }
    used_ = 0;
  }

  int fd_;
  char buffer_[4096];
  std::size_t used_ = 0;
  bool written_all_ = true;
};

struct RegisterName {
  const char* name;
  int index;
};

#if defined(__x86_64__)
constexpr RegisterName register_names[] = {
    {"rax", REG_RAX}, {"rbx", REG_RBX},       {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI},
    {"rbp", REG_RBP}, {"rsp", REG_RSP},       {"r8", REG_R8},   {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11},
    {"r12", REG_R12}, {"r13", REG_R13},       {"r14", REG_R14}, {"r15", REG_R15}, {"rip", REG_RIP}, {"eflags", REG_EFL},
    {"err", REG_ERR}, {"trapno", REG_TRAPNO}, {"cr2", REG_CR2},
};
#endif

// Leaves stack_pointer as it was when there is no context or the processor is not x86-64; the
// section is then just its heading.
void write_registers(DumpWriter& out, const ucontext_t* context, std::uint64_t& stack_pointer) {
  out.text("registers\n");
#if defined(__x86_64__)
  if (context == nullptr) return;
  const greg_t* g = context->uc_mcontext.gregs;
  for (const RegisterName& r : register_names) {
    out.text(r.name);
    out.text(" 0x");
    out.hex(static_cast<std::uint64_t>(g[r.index]), 16);
    out.put('\n');
  }
  stack_pointer = static_cast<std::uint64_t>(g[REG_RSP]);
#else
  (void)context;
  (void)stack_pointer;
#endif
}

void write_stack(DumpWriter& out, std::uint64_t stack_pointer) {
  // A start of 0 means no usable stack pointer: nothing is read and the section reports 0 bytes.
  std::uint64_t start = stack_pointer > crash_dump_red_zone ? stack_pointer - crash_dump_red_zone : 0;
  unsigned char bytes[crash_dump_stack_bytes];
  std::size_t count = start == 0 ? 0 : read_memory(start, bytes, sizeof bytes);
  // An overflowed stack points into its guard page: copy from the first
  // readable page above it.
  const std::uint64_t page = platform::page_size();
  for (int step = 0; count == 0 && start != 0 && step < 2; ++step) {
    // Moves on even from an exact page start: with 4096-byte pages 0x7ffe1f80 gives 0x7ffe2000,
    // then 0x7ffe3000.
    start = (start / page + 1) * page;
    count = read_memory(start, bytes, sizeof bytes);
  }
  out.text("stack 0x");
  out.hex(start, 16);
  out.put(' ');
  out.number(static_cast<long long>(count));
  out.put('\n');
  for (std::size_t line = 0; line < count; line += 16) {
    out.hex(start + line, 16);
    for (std::size_t i = line; i < count && i < line + 16; ++i) {
      out.put(' ');
      out.hex(bytes[i], 2);
    }
    out.put('\n');
  }
}

void write_maps(DumpWriter& out) {
  out.text("maps\n");
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char chunk[1024];
  std::size_t total = 0;
  char last = '\n';
  while (total < crash_dump_maps_bytes) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    std::size_t count = static_cast<std::size_t>(got);
    // Cuts the last chunk to the limit: with 262000 of 262144 bytes copied, only 144 more are
    // taken.
    if (count > crash_dump_maps_bytes - total) count = crash_dump_maps_bytes - total;
    out.text(chunk, count);
    total += count;
    last = chunk[count - 1];
  }
  ::close(fd);
  // The limit may cut a line in two; "end" must still start its own.
  if (last != '\n') out.put('\n');
}

}  // namespace

bool write_crash_dump_file(int fd, const ExceptionPointers& pointers) {
  DumpWriter out(fd);
  out.text("nurax crash dump 1\n");
  out.text(pointers.signal != 0 ? "reason signal\n" : "reason terminate\n");
  out.text("signal ");
  out.number(pointers.signal);
  out.text(" code ");
  out.number(pointers.info != nullptr ? pointers.info->si_code : 0);
  out.text(" address 0x");
  // si_addr shares its storage with other fields of siginfo_t and holds an address only for
  // signals such as these; for others 0 is written.
  const bool faulted = pointers.info != nullptr && (pointers.signal == SIGSEGV || pointers.signal == SIGBUS ||
                                                    pointers.signal == SIGFPE || pointers.signal == SIGILL);
  out.hex(faulted ? reinterpret_cast<std::uintptr_t>(pointers.info->si_addr) : 0, 16);
  out.text("\nthread ");
  out.number(gettid());
  out.put('\n');
  std::uint64_t stack_pointer = 0;
  write_registers(out, pointers.context, stack_pointer);
  write_stack(out, stack_pointer);
  write_maps(out);
  out.text("end\n");
  return out.finish();
}

}  // namespace nurax
