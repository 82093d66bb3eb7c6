#include "foundation/crash/call_stack.h"

#include <cxxabi.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <ostream>
#include <system_error>
#include <thread>

#include "foundation/crash/call_stack_walk.h"
#include "foundation/log/log_escape.h"
#include "platform/thread.h"

namespace nurax {

namespace {

// What the walking thread and the waiting one share; the walker keeps it
// alive when it is left behind.
struct WalkState {
  std::mutex lock;
  // Of any lock: its wait also ends on the caller's stop token.
  std::condition_variable_any finished_signal;
  std::string text;
  bool finished = false;
  bool abandoned = false;
};

// Cuts the parameter list (the last bracket pair outside template brackets)
// and what stands before the name (a return type).
std::string_view trim_signature(std::string_view s) {
  int depth = 0;
  std::size_t open = s.npos;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '(' && depth == 0) open = i;
    if (c == '(' || c == '<' || c == '{') ++depth;
    if ((c == ')' || c == '>' || c == '}') && depth > 0) --depth;
  }
  if (open == s.npos || open == 0) return s;
  s = s.substr(0, open);
  depth = 0;
  for (std::size_t i = s.size(); i-- > 0;) {
    const char c = s[i];
    if (c == ')' || c == '>' || c == '}') ++depth;
    if ((c == '(' || c == '<' || c == '{') && depth > 0) --depth;
    if (c == ' ' && depth == 0) return s.substr(i + 1);
  }
  return s;
}

}  // namespace

bool registers_from_context(const ucontext_t& context, CallStackRegisters& out) {
#if defined(__x86_64__)
  const greg_t* g = context.uc_mcontext.gregs;
  const int order[17] = {REG_RAX, REG_RDX, REG_RCX, REG_RBX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_R8,
                         REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP};
  for (int i = 0; i < 17; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(g[order[i]]);
  return true;
#else
  (void)context;
  (void)out;
  return false;
#endif
}

CallStack::CallStack(std::chrono::milliseconds time_limit)
    : abbreviations(default_type_abbreviations()), time_limit_(time_limit) {}

void CallStack::write(std::ostream& out) const {
  ucontext_t current{};
  const ucontext_t* context = context_;
  if (context == nullptr) {
    if (getcontext(&current) != 0) return;
    context = &current;
  }
  CallStackRegisters registers{};
  if (!registers_from_context(*context, registers)) return;
  const pid_t thread = gettid();
  write_within(out, time_limit_, [registers, thread, abbreviations = abbreviations](const CallStackSink& sink) {
    walk_call_stack(registers, thread, abbreviations, sink);
  });
}

bool write_within(std::ostream& out, std::chrono::milliseconds timeout, std::function<void(const CallStackSink&)> walk,
                  std::stop_token give_up) {
  auto state = std::make_shared<WalkState>();
  std::thread walker;
  try {
    walker = platform::start_thread([state, walk = std::move(walk)] {
      const CallStackSink sink = [&state](const std::string& piece) {
        const std::lock_guard<std::mutex> hold(state->lock);
        if (!state->abandoned) state->text += piece;
      };
      try {
        walk(sink);
      } catch (...) {
        // What was written so far stands; the report must not end the process.
      }
      const std::lock_guard<std::mutex> hold(state->lock);
      state->finished = true;
      state->finished_signal.notify_all();
    });
  } catch (const std::system_error&) {
    // No thread to walk on: the report simply lacks its call stack.
    return false;
  }
  std::unique_lock<std::mutex> hold(state->lock);
  const bool finished = state->finished_signal.wait_for(hold, give_up, timeout, [&state] { return state->finished; });
  state->abandoned = true;
  out << state->text;
  hold.unlock();
  if (finished) {
    walker.join();
  } else {
    walker.detach();
    out << "\nCallStack - log timeout error ( " << timeout.count() << " ms )" << std::endl;
  }
  return finished;
}

std::string frame_function_name(std::string_view symbol) {
  // A symbol version ("memcpy@@GLIBC_2.14") is no part of the name.
  const std::string mangled(symbol.substr(0, symbol.find('@')));
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                   std::free);
  if (status != 0 || !demangled) return mangled;
  // An ABI tag ("[abi:cxx11]") tells the linker two versions apart; the reader needs only the name, and compilers
  // differ in which functions they tag.
  std::string name(trim_signature(demangled.get()));
  for (std::size_t tag = name.find("[abi:"); tag != std::string::npos; tag = name.find("[abi:", tag)) {
    const std::size_t end = name.find(']', tag);
    if (end == std::string::npos) break;
    name.erase(tag, end + 1 - tag);
  }
  return name;
}

std::string frame_line(const std::string& name, std::uint64_t address, const std::vector<TypeAndValue>& parameters) {
  std::string line;
  if (name.empty()) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(address & 0xffffffffu));
    line = text;
  } else {
    line = name;
  }
  line += '(';
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) line += ", ";
    // Values come from damaged memory: none may forge a line of the log.
    line += escape_control_characters(parameters[i].str());
  }
  line += ");";
  return line;
}

}  // namespace nurax
