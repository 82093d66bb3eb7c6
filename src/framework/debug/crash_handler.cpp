#include "framework/debug/crash_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/crash/crash_dump.h"
#include "foundation/crash/crash_report.h"
#include "foundation/files/report_file.h"
#include "foundation/log/log.h"
#include "foundation/log/log_crash_aside.h"
#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/save_set.h"
#include "platform/secure_open.h"
#include "platform/system_error.h"
#include "platform/window/single_instance.h"

extern char** environ;

// Signal safety: everything the handler touches is made before the crash
// (the folder held open, the names, the reporter's arguments) or kept up to
// date each frame in memory that is only ever published whole (the crash
// text, the demo's bytes). The handler itself only opens, writes, forks,
// executes and waits.

namespace Lark {

namespace {

constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A block of bytes published whole: a crash sees the last one published.
struct Published {
  std::unique_ptr<char[]> mData;
  std::size_t mCapacity = 0;
  std::atomic<std::size_t> mLength{0};
};

// A folder the crash's files may go to, with the names made beforehand.
struct ReportPlace {
  nurax::platform::FileHandle mFolder = nurax::platform::invalid_file_handle;
  std::string mPath;  // ends with '/'
  std::string mDemoPath;
  // Where the folder is not there yet: the deepest folder judged on its way
  // and the names below it, made at the crash.
  nurax::platform::FileHandle mBase = nurax::platform::invalid_file_handle;
  std::string mBelow;
};

// The argument that names the report folder, after "--folder".
constexpr std::size_t folder_argument = 2;

struct CrashState {
  // The report folder, and the per-user state folder for a copy that
  // leaves the save set alone (the report folder lies in it): that
  // copy's crash changes nothing there.
  ReportPlace mPlaces[2];
  ReportPlace* mPlace = nullptr;  // the one chosen at the crash
  std::vector<std::string> mArgumentTexts;
  // Into mArgumentTexts; the dump's and the demo's come at the crash, then
  // the null that ends them (room is kept for all of them).
  std::vector<char*> mArguments;
  std::size_t mFixedArguments = 0;
  std::string mReporterPath;
  int mDescriptorLimit = 0;
  // Two blocks each, taken in turn, so that the one being filled is never
  // the one a crash may read.
  Published mInfo[2];
  std::atomic<int> mInfoCurrent{0};
  std::atomic<Published*> mDemo{nullptr};
  std::unique_ptr<Published> mDemoBlocks[2];
  int mDemoCurrent = 0;
  std::mutex mUpdateLock;  // frames may be drawn from more than one thread
};

CrashState* state = nullptr;
std::atomic<pid_t> reporting_thread{0};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// A new file under the name, this user's older one kept as name + ".prev".
// Async-signal-safe.
int CreateReportFile(const char* name, const char* previous) {
  nurax::keep_previous_report(state->mPlace->mFolder, name, previous);
  return nurax::platform::create_exclusive(state->mPlace->mFolder, name, O_WRONLY);
}

void WriteBlock(const char* name, const char* previous, const char* data, std::size_t length) {
  if (length == 0) {
    // No stale file of an earlier crash may pass for this one's.
    nurax::keep_previous_report(state->mPlace->mFolder, name, previous);
    return;
  }
  const int fd = CreateReportFile(name, previous);
  if (fd < 0) return;
  static_cast<void>(WriteAll(fd, data, length));
  ::close(fd);
}

void RunReporter() {
  const pid_t child = _Fork();
  if (child == 0) {
    // The crash signal, blocked while its handler runs, and whatever the
    // game ignores or inherited (a pipe of the shell that started it, say)
    // would otherwise pass on to the reporter through the exec.
    nurax::platform::reset_child_for_exec(state->mDescriptorLimit);
    execve(state->mReporterPath.c_str(), state->mArguments.data(), environ);
    _exit(127);
  }
  if (child < 0) return;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// The place of this crash's files, made and held now where it was not
// there before. Async-signal-safe.
ReportPlace* ChoosePlace() {
  ReportPlace& place = state->mPlaces[nurax::platform::save_set_left_alone() ? 1 : 0];
  if (place.mFolder == nurax::platform::invalid_file_handle && place.mBase != nurax::platform::invalid_file_handle) {
    place.mFolder = nurax::platform::open_folders_below(place.mBase, place.mBelow.c_str(), true);
  }
  return place.mFolder != nurax::platform::invalid_file_handle ? &place : nullptr;
}

void Report(const nurax::ExceptionPointers& pointers) {
  state->mPlace = ChoosePlace();
  const Published* demo = state->mDemo.load();
  const std::size_t demoLength = demo != nullptr ? demo->mLength.load() : 0;
  if (state->mPlace != nullptr) {
    state->mArguments[folder_argument] = state->mPlace->mPath.data();
    const Published& info = state->mInfo[state->mInfoCurrent.load()];
    WriteBlock(crash_info_file, "crash_info.prev.txt", info.mData.get(), info.mLength.load());
    WriteBlock(crash_demo_file, "crash.prev.dmo", demo != nullptr ? demo->mData.get() : nullptr, demoLength);
  }
  // The dump where the foundation keeps it (beside the executable, or in the
  // per-user state folder), and the call stack in the log.
  const char* dump = nurax::write_crash_dump_in_time(pointers);
  // The report is built from the dump and the files beside it: without
  // them there is nothing to show.
  if (dump[0] == '\0' || state->mPlace == nullptr) return;
  std::size_t next = state->mFixedArguments;
  state->mArguments[next++] = const_cast<char*>("--dump");
  state->mArguments[next++] = const_cast<char*>(dump);
  // Without a demo the reporter is not told of one.
  if (demoLength != 0) {
    state->mArguments[next++] = const_cast<char*>("--demo");
    state->mArguments[next++] = state->mPlace->mDemoPath.data();
  }
  state->mArguments[next] = nullptr;
  // A new start may play while the player answers the reporter: the lock,
  // the listener and the logs' locks go, and the crash's log is kept from
  // that start.
  nurax::keep_crashed_main_log();
  nurax::give_up_log_locks_at_crash();
  nurax::platform::give_up_instance_at_crash();
  RunReporter();
}

// The first failing thread reports; another one failing meanwhile waits for
// the process to end, and a failure inside the report goes straight on.
bool EnterReport() {
  pid_t expected = 0;
  const pid_t self = gettid();
  if (reporting_thread.compare_exchange_strong(expected, self)) return true;
  if (expected == self) return false;
  for (;;) pause();
}

void DieWith(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
  raise(signalNumber);
}

void OnFatalSignal(int signalNumber, siginfo_t* info, void* context) {
  if (EnterReport()) Report({signalNumber, info, static_cast<const ucontext_t*>(context)});
  DieWith(signalNumber);
}

[[noreturn]] void OnTerminate() {
  if (EnterReport()) {
    ucontext_t context{};
    const bool haveContext = getcontext(&context) == 0;
    Report({0, nullptr, haveContext ? &context : nullptr});
  }
  signal(SIGABRT, SIG_DFL);
  std::abort();
}

void Publish(Published& block, std::string_view bytes) {
  block.mLength.store(0);
  std::memcpy(block.mData.get(), bytes.data(), bytes.size());
  block.mLength.store(bytes.size());
}

std::unique_ptr<Published> NewBlock(std::size_t capacity) {
  auto block = std::make_unique<Published>();
  block->mData = std::make_unique<char[]>(capacity);
  block->mCapacity = capacity;
  return block;
}

// The place of the report folder: made and held now (its failure logged).
// False when it cannot serve.
bool HoldPlace(ReportPlace& place, const std::string& folder) {
  if (folder.empty()) return false;
  place.mPath = folder.back() == '/' ? folder : folder + "/";
  place.mDemoPath = place.mPath + crash_demo_file;
  if (!nurax::platform::make_private_folders(folder)) {
    nurax::io::log_error.message() << "crash handler: can't make '" << folder << "'\n";
    return false;
  }
  place.mFolder = nurax::platform::open_owned_folder(folder.c_str());
  if (place.mFolder == nurax::platform::invalid_file_handle) {
    nurax::io::log_error.message() << "crash handler: '" << folder << "' is no folder only this user may write to: "
                                   << nurax::platform::error_text(nurax::platform::last_error()) << '\n';
    return false;
  }
  return true;
}

// The place of the state folder, reached from the folders judged on its
// way as the logs are: made and held now when `now` (its failure logged),
// else held when it is there and made at the crash otherwise. False where
// its way is not fit or it cannot serve.
bool HoldAsidePlace(ReportPlace& place, const nurax::platform::StateFolder& state, bool now) {
  if (!state.fit()) return false;
  place.mPath = state.path() + "/";
  place.mDemoPath = place.mPath + crash_demo_file;
  place.mFolder = state.open(now);
  if (place.mFolder != nurax::platform::invalid_file_handle) return true;
  if (!now && errno == ENOENT) {
    place.mBase = state.base(place.mBelow);
    return place.mBase != nurax::platform::invalid_file_handle;
  }
  nurax::io::log_error.message() << "crash handler: can't make '" << state.path()
                                 << "': " << nurax::platform::error_text(nurax::platform::last_error()) << '\n';
  return false;
}

}  // namespace

bool InstallCrashHandler(const CrashHandlerSettings& settings) {
  if (state != nullptr) return true;
  // Its alternate stack and the std::terminate handler's place come first.
  nurax::install_unhandled_exception_filter();

  auto made = std::make_unique<CrashState>();
  // The aside folder serves only where the report folder cannot be had: a
  // copy that saves makes it now where so; otherwise it is made at a crash,
  // where it is not there yet, so that a copy that leaves the save set alone
  // makes no folder before it crashes.
  const bool report = HoldPlace(made->mPlaces[0], settings.mReportFolder);
  const bool aside =
      HoldAsidePlace(made->mPlaces[1], settings.mAsideFolder, !report && !nurax::platform::save_set_left_alone());
  if (!report && !aside) return false;
  if (!report) made->mPlaces[0] = made->mPlaces[1];
  made->mReporterPath = settings.mReporterPath;
  made->mDescriptorLimit = nurax::platform::child_descriptor_limit();
  made->mArgumentTexts = {settings.mReporterPath, "--folder",  settings.mReportFolder, "--server",
                          settings.mReportServer, "--product", settings.mProduct,      "--version",
                          settings.mVersion};
  if (!settings.mShowWindows) made->mArgumentTexts.emplace_back("--no-windows");
  for (std::string& text : made->mArgumentTexts) made->mArguments.push_back(text.data());
  made->mFixedArguments = made->mArguments.size();
  made->mArguments.resize(made->mFixedArguments + 5, nullptr);
  for (Published& block : made->mInfo) {
    block.mData = std::make_unique<char[]>(crash_info_capacity);
    block.mCapacity = crash_info_capacity;
  }
  state = made.release();  // kept for the rest of the process: a crash may come during exit

  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int signalNumber : fatal_signals) sigaction(signalNumber, &action, nullptr);
  std::set_terminate(OnTerminate);
  return true;
}

void SetCrashInfoText(std::string_view text) {
  if (state == nullptr) return;
  const std::lock_guard<std::mutex> lock(state->mUpdateLock);
  const int next = 1 - state->mInfoCurrent.load();
  Publish(state->mInfo[next], text.substr(0, crash_info_capacity));
  state->mInfoCurrent.store(next);
}

void SetCrashDemoBytes(std::string_view bytes) {
  if (state == nullptr) return;
  // No recording (a demo plays) is an empty view with no address, which the
  // copies below must not be given.
  if (bytes.data() == nullptr) bytes = std::string_view("", 0);
  const std::lock_guard<std::mutex> lock(state->mUpdateLock);
  Published* current = state->mDemo.load();
  const std::size_t had = current != nullptr ? current->mLength.load() : 0;
  // Only the tail is new when the bytes grew and their start is unchanged
  // (a header written again would differ there).
  constexpr std::size_t checked = 64;
  const bool appended = current != nullptr && bytes.size() >= had && bytes.size() <= current->mCapacity &&
                        std::memcmp(current->mData.get(), bytes.data(), std::min(had, checked)) == 0;
  if (appended) {
    std::memcpy(current->mData.get() + had, bytes.data() + had, bytes.size() - had);
    current->mLength.store(bytes.size());
    return;
  }
  // A new block in the other place; the one a crash may be reading stays.
  const int next = 1 - state->mDemoCurrent;
  std::size_t capacity = std::max<std::size_t>(64 * 1024, bytes.size() * 2);
  if (state->mDemoBlocks[next] == nullptr || state->mDemoBlocks[next]->mCapacity < bytes.size()) {
    state->mDemoBlocks[next] = NewBlock(capacity);
  }
  Publish(*state->mDemoBlocks[next], bytes);
  state->mDemo.store(state->mDemoBlocks[next].get());
  state->mDemoCurrent = next;
}

}  // namespace Lark
