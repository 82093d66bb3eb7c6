#include "platform/thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>

#include <cerrno>
#include <exception>

#include "platform/file_system.h"

namespace nurax::platform {

namespace {

struct PinnedWork {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

void* run_work(void* context) {
  const AlternateSignalStack stack;
  auto* pinned = static_cast<PinnedWork*>(context);
  try {
    (*pinned->work)();
  } catch (...) {
    pinned->failure = std::current_exception();
  }
  return nullptr;
}

// Starts the thread bound to the processor, at the top real-time priority
// when asked; the result is pthread_create's.
int start_pinned(pthread_t& thread, int processor, bool top_priority, PinnedWork& pinned) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return EAGAIN;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  CPU_SET(static_cast<unsigned>(processor), &cpus);
  int result = pthread_attr_setaffinity_np(&attr, sizeof cpus, &cpus);
  if (result == 0 && top_priority) {
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    if (pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED) != 0 ||
        pthread_attr_setschedpolicy(&attr, SCHED_FIFO) != 0 || pthread_attr_setschedparam(&attr, &param) != 0) {
      result = EPERM;
    }
  }
  if (result == 0) result = pthread_create(&thread, &attr, run_work, &pinned);
  pthread_attr_destroy(&attr);
  return result;
}

}  // namespace

AlternateSignalStack::AlternateSignalStack() {
  const std::size_t guard = page_size();
  void* mapping =
      ::mmap(nullptr, guard + size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return;
  // The stack grows down, towards the guard page at the low end.
  char* const stack = static_cast<char*>(mapping) + guard;
  stack_t wanted{};
  wanted.ss_sp = stack;
  wanted.ss_size = size;
  if (::mprotect(stack, size, PROT_READ | PROT_WRITE) != 0 || ::sigaltstack(&wanted, &previous_) != 0) {
    ::munmap(mapping, guard + size);
    return;
  }
  mapping_ = mapping;
  mapping_size_ = guard + size;
}

AlternateSignalStack::~AlternateSignalStack() {
  if (mapping_ == nullptr) return;
  stack_t restore = previous_;
  restore.ss_flags &= ~SS_ONSTACK;
  // Still in use (a handler running on it) it stays mapped: a leak, not a fault.
  if (::sigaltstack(&restore, nullptr) == 0) ::munmap(mapping_, mapping_size_);
}

std::thread start_thread(std::function<void()> work) {
  return std::thread([work = std::move(work)] {
    const AlternateSignalStack stack;
    work();
  });
}

bool run_pinned(int processor, const std::function<void()>& work) {
  if (processor < 0 || processor >= CPU_SETSIZE) return false;
  PinnedWork pinned{&work, nullptr};
  pthread_t thread{};
  int result = start_pinned(thread, processor, true, pinned);
  // Real-time priority needs a privilege most users lack: go on without it.
  if (result == EPERM) result = start_pinned(thread, processor, false, pinned);
  if (result != 0) return false;
  pthread_join(thread, nullptr);
  if (pinned.failure) std::rethrow_exception(pinned.failure);
  return true;
}

bool bind_current_thread(int processor) {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  CPU_SET(static_cast<unsigned>(processor), &cpus);
  return pthread_setaffinity_np(pthread_self(), sizeof cpus, &cpus) == 0;
}

}  // namespace nurax::platform
