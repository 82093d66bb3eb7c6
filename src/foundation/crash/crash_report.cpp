#include "foundation/crash/crash_report.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <sstream>

#include "foundation/crash/call_stack.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/files/report_file.h"
#include "foundation/log/log.h"
#include "platform/folders.h"

// Signal safety: the handler itself only copies what it was given, keeps
// other failing threads out and arms a last-resort alarm; the walk, the log
// and the dump then run through ordinary library code (threads, allocation,
// locks), which is not async-signal-safe. That is accepted because the
// process is ending anyway, and it is bounded: the walk gets its 5000 ms,
// the log waits for its lock at most a second, and should anything still
// hang (say, a crash inside the allocator), the alarm ends the process.

namespace nurax {

namespace {

constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr unsigned last_resort_seconds = 20;
constexpr std::size_t alternate_stack_size = 256 * 1024;

// The handlers found at installation: remembered, never called.
struct sigaction previous_actions[sizeof fatal_signals / sizeof fatal_signals[0]];
std::terminate_handler previous_terminate = nullptr;

// The thread writing the report; 0 while none is.
std::atomic<pid_t> reporting_thread{0};

// True for the first failing thread. Another thread failing meanwhile waits
// here until the first ends the process; the reporting thread failing again
// (an abort inside the report) goes on to the default action.
bool enter_report() {
  pid_t expected = 0;
  const pid_t self = gettid();
  if (reporting_thread.compare_exchange_strong(expected, self)) return true;
  if (expected == self) return false;
  for (;;) pause();
}

void arm_last_resort() {
  signal(SIGALRM, SIG_DFL);
  alarm(last_resort_seconds);
}

// The signal's default action, so that the process dies with its signal:
// the raised signal stays pending until the handler returns (a fault would
// also simply recur).
void die_with(int signal_number) {
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void on_fatal_signal(int signal_number, siginfo_t* info, void* context) {
  if (enter_report()) {
    arm_last_resort();
    unhandled_exception_filter({signal_number, info, static_cast<const ucontext_t*>(context)});
  }
  die_with(signal_number);
}

[[noreturn]] void on_terminate() {
  if (enter_report()) {
    arm_last_resort();
    ucontext_t context{};
    const bool have_context = getcontext(&context) == 0;
    unhandled_exception_filter({0, nullptr, have_context ? &context : nullptr});
  }
  signal(SIGABRT, SIG_DFL);
  std::abort();
}

// The executable's name without folder and extension.
std::string executable_base_name() {
  const std::string exe = platform::executable_path();
  std::string_view folder, stem, extension;
  split_path(exe, folder, stem, extension);
  return std::string(stem);
}

}  // namespace

void install_unhandled_exception_filter() {
  static std::atomic<int> installations{0};
  if (installations.fetch_add(1) != 0) return;

  static char* const alternate_stack = new char[alternate_stack_size];
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = alternate_stack_size;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = on_fatal_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < sizeof fatal_signals / sizeof fatal_signals[0]; ++i) {
    sigaction(fatal_signals[i], &action, &previous_actions[i]);
  }
  previous_terminate = std::set_terminate(on_terminate);
}

int unhandled_exception_filter(const ExceptionPointers& pointers) {
  write_crash_dump(pointers);
  return 0;
}

void write_crash_dump(const ExceptionPointers& pointers) {
  std::string base = executable_base_name();
  if (base.empty()) base = "minidump";
  // Nothing is left to report a dump that could not be written to.
  static_cast<void>(write_minidump((base + ".dmp").c_str(), pointers));
}

std::string crash_dump_name() { return std::string(); }

bool write_minidump(const char* path, const ExceptionPointers& pointers) {
  try {
    std::ostringstream stack;
    CallStack call_stack;
    call_stack.set_context(pointers.context);
    call_stack.write(stack);
    // One write keeps the report together against other threads' messages.
    write_main_log_unfiltered(stack.str());
  } catch (...) {
    // Without the call stack the dump is still worth writing.
  }
  try {
    File dump;
    if (!open_report_file(dump, path, file_mode::out | file_mode::trunc | file_mode::binary)) {
      return false;
    }
    const std::string text = crash_dump_text(pointers);
    const bool written = dump.write(text.data(), text.size()) == text.size();
    return dump.close_file() && written;
  } catch (...) {
    // Not reported: during a crash there is nowhere left to tell; the log
    // already holds the call stack.
    return false;
  }
}

}  // namespace nurax
