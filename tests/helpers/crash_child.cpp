// A program that fails on request, for the crash-report tests. They run a
// copy of it in a temporary folder, so that its log and dump land there.
//   crash_child segv | abort | deep | overflow | worker-overflow | heap | throw | held-segv
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "foundation/crash/crash_report.h"
#include "foundation/log/log.h"
#include "platform/thread.h"

namespace nurax::math {
// The layout the report knows by name.
template <class T>
struct Vector3 {
  T x, y, z;
};
}  // namespace nurax::math

namespace {

volatile int* volatile nowhere = nullptr;

// A real fault, not the sanitizer's report of the null store.
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void write_nowhere() { *nowhere = 1; }

[[gnu::noinline]] void crash_with_params(int x, const char* text, bool flag, nurax::math::Vector3<float>* where,
                                         const std::string& name) {
  if (x == 5 && text != nullptr && flag && where == nullptr && !name.empty()) write_nowhere();
}

[[gnu::noinline]] void abort_here(int code) {
  if (code != 0) std::abort();
}

[[gnu::noinline]] int recurse(int depth) {
  if (depth == 0) {
    write_nowhere();
    return 0;
  }
  return recurse(depth - 1) + 1;
}

[[gnu::noinline]] int overflow(int depth) {
  volatile char pad[256];
  pad[0] = static_cast<char>(depth);
  if (depth < 0) return 0;
  return overflow(depth + 1) + pad[0];
}

// Writes over the header of the next block and frees: the allocator finds
// the damage and aborts while it holds its lock, so that the handler's own
// allocations would wait for ever.
[[gnu::noinline]] void corrupt_heap() {
  // The allocator takes its locks only once the process has had a second thread.
  std::thread([] {}).join();
  char* block = static_cast<char*>(std::malloc(4096));
  char* next = static_cast<char*>(std::malloc(4096));
  volatile std::size_t past_the_end = 4096 + 16;
  std::memset(block, 0x41, past_the_end);
  std::free(block);
  std::free(next);
}

[[gnu::noinline]] void throw_out(double factor) {
  if (factor > 0) throw std::runtime_error("nobody catches this");
}

}  // namespace

int main(int argc, char** argv) {
  // As the game's entry point: every log channel off, then the handlers.
  nurax::limit_log(nurax::log_error_flag | nurax::log_warning_flag | nurax::log_info_flag,
                   static_cast<int>(0x80000001u));
  nurax::install_unhandled_exception_filter();
  const std::string mode = argc > 1 ? argv[1] : "";
  // Installed, and ends without a crash.
  if (mode == "installed") return 0;
  // A start that fails before it knows whether its log file is its own.
  if (mode == "held-segv") nurax::hold_log_files();
  nurax::default_log.message() << "filtered out";

  if (mode == "segv") crash_with_params(5, "abc", true, nullptr, "hello");
  if (mode == "held-segv") crash_with_params(5, "abc", true, nullptr, "hello");
  if (mode == "abort") abort_here(3);
  if (mode == "deep") return recurse(600);
  if (mode == "overflow") return overflow(0);
  if (mode == "worker-overflow") nurax::platform::start_thread([] { static_cast<void>(overflow(0)); }).join();
  if (mode == "heap") corrupt_heap();
  if (mode == "throw") throw_out(1.5);
  return 2;
}
