#include "foundation/crash/crash_dump.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "foundation/crash/crash_memory.h"
#include "platform/file_system.h"

namespace nurax {

namespace {

void append_hex(std::string& out, std::uint64_t value, int digits) {
  static const char hex[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xf];
}

void append_number(std::string& out, long long value) { out += std::to_string(value); }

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

void append_registers(std::string& out, const ucontext_t* context, std::uint64_t& stack_pointer) {
  out += "registers\n";
#if defined(__x86_64__)
  if (context == nullptr) return;
  const greg_t* g = context->uc_mcontext.gregs;
  for (const RegisterName& r : register_names) {
    out += r.name;
    out += " 0x";
    append_hex(out, static_cast<std::uint64_t>(g[r.index]), 16);
    out += '\n';
  }
  stack_pointer = static_cast<std::uint64_t>(g[REG_RSP]);
#else
  (void)context;
  (void)stack_pointer;
#endif
}

void append_stack(std::string& out, std::uint64_t stack_pointer) {
  std::uint64_t start = stack_pointer > crash_dump_red_zone ? stack_pointer - crash_dump_red_zone : 0;
  std::vector<unsigned char> bytes(crash_dump_stack_bytes);
  std::size_t count = start == 0 ? 0 : read_memory(start, bytes.data(), bytes.size());
  // An overflowed stack points into its guard page: copy from the first
  // readable page above it.
  const std::uint64_t page = platform::page_size();
  for (int step = 0; count == 0 && start != 0 && step < 2; ++step) {
    start = (start / page + 1) * page;
    count = read_memory(start, bytes.data(), bytes.size());
  }
  out += "stack 0x";
  append_hex(out, start, 16);
  out += ' ';
  append_number(out, static_cast<long long>(count));
  out += '\n';
  for (std::size_t line = 0; line < count; line += 16) {
    append_hex(out, start + line, 16);
    for (std::size_t i = line; i < count && i < line + 16; ++i) {
      out += ' ';
      append_hex(out, bytes[i], 2);
    }
    out += '\n';
  }
}

void append_maps(std::string& out) {
  out += "maps\n";
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::string maps;
  char chunk[4096];
  ssize_t got = 0;
  while (maps.size() < crash_dump_maps_bytes && (got = read(fd, chunk, sizeof chunk)) > 0) {
    maps.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  if (maps.size() > crash_dump_maps_bytes) maps.resize(crash_dump_maps_bytes);
  out += maps;
  if (!maps.empty() && maps.back() != '\n') out += '\n';
}

}  // namespace

std::string crash_dump_text(const ExceptionPointers& pointers) {
  std::string out = "nurax crash dump 1\n";
  out += pointers.signal != 0 ? "reason signal\n" : "reason terminate\n";
  out += "signal ";
  append_number(out, pointers.signal);
  out += " code ";
  append_number(out, pointers.info != nullptr ? pointers.info->si_code : 0);
  out += " address 0x";
  const bool faulted = pointers.info != nullptr && (pointers.signal == SIGSEGV || pointers.signal == SIGBUS ||
                                                    pointers.signal == SIGFPE || pointers.signal == SIGILL);
  append_hex(out, faulted ? reinterpret_cast<std::uintptr_t>(pointers.info->si_addr) : 0, 16);
  out += "\nthread ";
  append_number(out, gettid());
  out += '\n';
  std::uint64_t stack_pointer = 0;
  append_registers(out, pointers.context, stack_pointer);
  append_stack(out, stack_pointer);
  append_maps(out);
  out += "end\n";
  return out;
}

}  // namespace nurax
