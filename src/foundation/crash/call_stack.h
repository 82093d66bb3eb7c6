// The call-stack report: the frames of one thread, each as a line that
// reads like a call ("name(int x = 5, char* s = "abc");").
#pragma once

#include <ucontext.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/stream/type_and_value.h"

namespace nurax {

// The registers a walk starts from, in the DWARF numbering of x86-64 (rax,
// rdx, rcx, rbx, rsi, rdi, rbp, rsp, r8 to r15, then the instruction
// pointer as the return-address column 16).
using CallStackRegisters = std::array<std::uint64_t, 17>;

// False where the context cannot be read (on another architecture).
bool registers_from_context(const ucontext_t& context, CallStackRegisters& out);

class CallStack {
 public:
  static constexpr int max_frames = 512;
  static constexpr int timeout_ms = 5000;

  // Registers the type abbreviations. The symbol session is opened by the
  // walk itself, so that reading symbols also falls under the time limit
  // (timeout_ms for a crash's report).
  explicit CallStack(std::chrono::milliseconds time_limit = std::chrono::milliseconds(timeout_ms));

  // The context to start from (a signal's); null takes the writing thread's
  // current context.
  void set_context(const ucontext_t* context) { context_ = context; }

  // Walks the stack on a thread of its own, given at most the time limit,
  // and writes the report to out.
  void write(std::ostream& out) const;

  TypeAbbreviations abbreviations;

 private:
  const ucontext_t* context_ = nullptr;
  std::chrono::milliseconds time_limit_;
};

// Receives each finished piece of the report.
using CallStackSink = std::function<void(const std::string&)>;

// Runs `walk` on a thread of its own and writes what it hands to the sink.
// When it has not finished within `timeout`, it is left behind (a thread
// cannot be stopped safely) and the pieces so far are followed by a line
// break and "CallStack - log timeout error ( <ms> ms )". False on timeout.
// A stop asked of `give_up` ends the wait at once, as if the time were up:
// it lets a caller choose the moment the walk is given up.
bool write_within(std::ostream& out, std::chrono::milliseconds timeout, std::function<void(const CallStackSink&)> walk,
                  std::stop_token give_up = {});

// The name of a frame's function from its symbol: demangled, without its
// parameter list, return type and qualifiers.
std::string frame_function_name(std::string_view symbol);

// "name(" the parameters separated by ", " ");". A frame without a symbol
// (empty name) is named by the low 32 bits of its address as "0x%08X".
std::string frame_line(const std::string& name, std::uint64_t address, const std::vector<TypeAndValue>& parameters);

}  // namespace nurax
