#include "foundation/crash/crash_report.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <exception>
#include <new>
#include <sstream>

#include "foundation/crash/call_stack.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/files/report_file.h"
#include "foundation/log/log.h"
#include "platform/folders.h"
#include "platform/secure_open.h"
#include "platform/state_folder.h"
#include "platform/thread.h"

// Signal safety: the handler first writes the dump with async-signal-safe
// calls only, into folders held open since installation and through buffers
// on its stack, so that a crash inside the allocator or under any lock still
// leaves one. The walk and the log then run through ordinary library code
// (threads, allocation, locks), which is not async-signal-safe. That is
// accepted because the process is ending anyway, and it is bounded: the walk
// gets its 5000 ms, the log waits for its lock at most a second, and should
// anything still hang (a crash inside the allocator leaves its lock held),
// the alarm ends the process with the signal being reported.

namespace nurax {

namespace {

constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Above the walk's 5000 ms and the log's second.
constexpr unsigned last_resort_seconds = 8;
constexpr char dump_extension[] = ".dmp";

// The handlers found at installation: remembered, never called.
struct sigaction previous_actions[sizeof fatal_signals / sizeof fatal_signals[0]];
std::terminate_handler previous_terminate = nullptr;

// The thread writing the report; 0 while none is.
std::atomic<pid_t> reporting_thread{0};
// The signal the process dies with should the report hang.
std::atomic<int> reported_signal{SIGABRT};

// Where the handler writes its dump, prepared at installation: the folders,
// held open (the executable's, the per-user state folder), and the names.
struct PreparedDump {
  platform::FileHandle folders[2] = {platform::invalid_file_handle, platform::invalid_file_handle};
  char folder_paths[2][PATH_MAX] = {};  // each ending with '/'
  // The per-user folder is made at the crash: the executable's folder cannot
  // take the dump and the per-user one was not there at installation. It is
  // made from the deepest folder judged on its way, held open, down the
  // names below that.
  bool make_user_folder = false;
  platform::FileHandle user_base = platform::invalid_file_handle;
  char user_below[PATH_MAX] = {};
  char stem[report_name_size] = {};
  char name[report_name_size] = {};
  char previous[report_name_size] = {};
  // The path of the dump written, empty until one is.
  char written[PATH_MAX + report_name_size] = {};
};
PreparedDump prepared;
std::atomic<bool> dump_prepared{false};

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

// The signal's default action, so that the process dies with its signal:
// the raised signal stays pending while it is blocked (in its own handler,
// until that returns; a fault would also simply recur).
void die_with(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
}

void on_last_resort(int) {
  const int signal_number = reported_signal.load();
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, signal_number);
  // The alarm may interrupt the handler of that very signal, which blocks it.
  die_with(signal_number);
  pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
  _exit(128 + signal_number);
}

void arm_last_resort(int signal_number) {
  reported_signal.store(signal_number);
  struct sigaction action {};
  action.sa_handler = on_last_resort;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  alarm(last_resort_seconds);
}

void on_fatal_signal(int signal_number, siginfo_t* info, void* context) {
  if (enter_report()) {
    arm_last_resort(signal_number);
    unhandled_exception_filter({signal_number, info, static_cast<const ucontext_t*>(context)});
  }
  die_with(signal_number);
}

[[noreturn]] void on_terminate() {
  if (enter_report()) {
    arm_last_resort(SIGABRT);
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

template <std::size_t size>
bool copy_name(char (&out)[size], const std::string& text) {
  if (text.size() >= size) return false;
  text.copy(out, text.size());
  out[text.size()] = '\0';
  return true;
}

// folder + name into out, cut to fit. Async-signal-safe.
template <std::size_t size>
void join_written(char (&out)[size], const char* folder, const char* name) {
  std::size_t length = 0;
  for (const char* part : {folder, name}) {
    while (*part != '\0' && length + 1 < size) out[length++] = *part++;
  }
  out[length] = '\0';
}

// The folder held open, with its path, when it is known.
void hold_folder(std::size_t index, const std::string& folder) {
  if (folder.empty()) return;
  const std::string path = folder.back() == '/' ? folder : folder + "/";
  if (!copy_name(prepared.folder_paths[index], path)) return;
  prepared.folders[index] = platform::open_owned_folder(folder.c_str());
}

// The per-user folder, only where its way was judged fit: held where it
// exists; where the executable's folder cannot be used it is made at a
// crash, not now: a copy that keeps nothing of the user's (told so at
// start) makes no folder before it crashes.
void hold_user_folder(const platform::StateFolder& state) {
  if (!state.fit() || !copy_name(prepared.folder_paths[1], state.path() + "/")) return;
  prepared.folders[1] = state.open(false);
  if (prepared.folders[0] != platform::invalid_file_handle || prepared.folders[1] != platform::invalid_file_handle) {
    return;
  }
  std::string below;
  const platform::FileHandle base = state.base(below);
  if (base == platform::invalid_file_handle) return;
  if (!copy_name(prepared.user_below, below)) {
    ::close(base);
    return;
  }
  prepared.user_base = base;
  prepared.make_user_folder = true;
}

void prepare_dump() {
  std::string stem = executable_base_name();
  if (stem.empty() || stem.size() + sizeof ".prev" + sizeof dump_extension > report_name_size) stem = "minidump";
  if (!copy_name(prepared.stem, stem) || !copy_name(prepared.name, stem + dump_extension) ||
      !copy_name(prepared.previous, stem + ".prev" + dump_extension)) {
    return;
  }
  const ReportFolders folders = ReportFolders::of_process();
  hold_folder(0, folders.exe_folder);
  hold_user_folder(folders.user_folder);
  dump_prepared.store(true);
}

// The per-user folder and those above it that are missing, the user's
// alone, then held. Async-signal-safe.
void make_user_folder_now() {
  prepared.make_user_folder = false;
  prepared.folders[1] = platform::open_folders_below(prepared.user_base, prepared.user_below, true);
}

// The dump in the first prepared folder that is still only this user's to
// write, under the prepared name or else a numbered one. Async-signal-safe.
bool write_prepared_dump(const ExceptionPointers& pointers) {
  if (prepared.make_user_folder) make_user_folder_now();
  for (std::size_t i = 0; i < 2; ++i) {
    const platform::FileHandle folder = prepared.folders[i];
    if (folder == platform::invalid_file_handle || !platform::is_owned_folder(folder)) continue;
    keep_previous_report(folder, prepared.name, prepared.previous);
    char made[report_name_size];
    const char* name = prepared.name;
    platform::FileHandle dump = platform::create_exclusive(folder, prepared.name, O_WRONLY);
    if (dump == platform::invalid_file_handle) {
      dump = create_numbered_report(folder, prepared.stem, dump_extension, O_WRONLY, made, nullptr);
      name = made;
    }
    if (dump == platform::invalid_file_handle) continue;
    join_written(prepared.written, prepared.folder_paths[i], name);
    const bool written = write_crash_dump_file(dump, pointers);
    close(dump);
    return written;
  }
  return false;
}

void write_call_stack_to_log(const ExceptionPointers& pointers) {
  try {
    std::ostringstream stack;
    CallStack call_stack;
    call_stack.set_context(pointers.context);
    call_stack.write(stack);
    // One write keeps the report together against other threads' messages.
    // A failure is not reported: during a crash there is nowhere left to tell.
    static_cast<void>(write_main_log_unfiltered(stack.str()));
    // Before the program knew whether its log file was its own, the log
    // and the stack are in memory: they go where a crash's log is kept.
    keep_held_main_log_at_crash();
  } catch (...) {
    // Not reported either; the dump is written already.
  }
}

}  // namespace

void install_unhandled_exception_filter() {
  static std::atomic<int> installations{0};
  if (installations.fetch_add(1) != 0) return;

  // Kept for the rest of the process (never destroyed: the thread may fail
  // at any time, during exit too), in static storage rather than on the heap.
  alignas(platform::AlternateSignalStack) static unsigned char alternate_stack[sizeof(platform::AlternateSignalStack)];
  new (alternate_stack) platform::AlternateSignalStack;
  prepare_dump();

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
  if (dump_prepared.load()) {
    // Nothing is left to report a dump that could not be written to.
    static_cast<void>(write_prepared_dump(pointers));
    write_call_stack_to_log(pointers);
    return;
  }
  std::string base = executable_base_name();
  if (base.empty()) base = "minidump";
  static_cast<void>(write_minidump((base + dump_extension).c_str(), pointers));
}

const char* write_crash_dump_in_time(const ExceptionPointers& pointers) {
  arm_last_resort(pointers.signal != 0 ? pointers.signal : SIGABRT);
  write_crash_dump(pointers);
  alarm(0);
  return prepared.written;
}

std::string crash_dump_name() { return std::string(); }

bool write_minidump(const char* path, const ExceptionPointers& pointers) {
  bool written = false;
  try {
    File dump;
    if (open_report_file(dump, path, file_mode::out | file_mode::trunc | file_mode::binary)) {
      written = write_crash_dump_file(dump.handle(), pointers);
      written = dump.close_file() && written;
    }
  } catch (...) {
    // Not reported: during a crash there is nowhere left to tell; the call
    // stack still goes to the log below.
    written = false;
  }
  write_call_stack_to_log(pointers);
  return written;
}

}  // namespace nurax
