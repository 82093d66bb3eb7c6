/*
 * Exercises the thread helpers against the kernel's own view: affinity masks, the registered
 * alternate signal stack, and memory probed byte by byte. Affinity and signal stacks belong to a
 * single thread, so the query helpers must run inside the thread they ask about. Tests that need
 * processor 0 skip where the mask leaves it out, and binding happens on short-lived threads.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <thread>

namespace nurax::platform {
namespace {

bool may_run_on(int processor) {
  cpu_set_t allowed;
  // Pid 0 means the calling thread; a failed query counts as not allowed, so the tests that ask
  // about processor 0 skip.
  CPU_ZERO(&allowed);
  return sched_getaffinity(0, sizeof allowed, &allowed) == 0 &&
         CPU_ISSET(static_cast<std::size_t>(processor), &allowed);
}

// Whether the calling thread may run on a processor other than the one given.
bool may_run_on_other_than(int processor) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  CPU_CLR(static_cast<std::size_t>(processor), &allowed);
  return CPU_COUNT(&allowed) > 0;
}

// The calling thread's alternate signal stack; ss_flags SS_DISABLE when none.
stack_t current_alternate_stack() {
  stack_t stack{};
  sigaltstack(nullptr, &stack);
  return stack;
}

// Lets the kernel copy one byte of this process's own memory: an unmapped or protected address
// makes the call fail instead of raising SIGSEGV.
bool readable(const void* address) {
  char byte = 0;
  iovec local{&byte, 1};
  iovec remote{const_cast<void*>(address), 1};
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == 1;
}

// The stack is in place and its guard page below it cannot be touched.
void expect_guarded_alternate_stack() {
  const stack_t stack = current_alternate_stack();
  ASSERT_EQ(stack.ss_flags & SS_DISABLE, 0);
  EXPECT_EQ(stack.ss_size, AlternateSignalStack::size);
  const char* low = static_cast<const char*>(stack.ss_sp);
  EXPECT_TRUE(readable(low));
  EXPECT_TRUE(readable(low + stack.ss_size - 1));
  // The stack grows downwards, so the byte just below ss_sp is the first one an overflow would
  // touch.
  EXPECT_FALSE(readable(low - 1));
}

TEST(AlternateSignalStack, ThreadsStartedByTheProjectHaveAGuardedOne) {
  start_thread([] { expect_guarded_alternate_stack(); }).join();
  if (!may_run_on(0)) GTEST_SKIP() << "processor 0 is not available to this process";
  ASSERT_TRUE(run_pinned(0, [] { expect_guarded_alternate_stack(); }));
}

TEST(AlternateSignalStack, TheStackBeforeComesBack) {
  std::thread([] {
    const stack_t before = current_alternate_stack();  // none, or a sanitizer's
    {
      const AlternateSignalStack outer;
      ASSERT_TRUE(outer.active());
      const void* outer_stack = current_alternate_stack().ss_sp;
      {
        const AlternateSignalStack inner;
        // Both objects are alive here, so the two stacks cannot share an address.
        EXPECT_NE(current_alternate_stack().ss_sp, outer_stack);
      }
      EXPECT_EQ(current_alternate_stack().ss_sp, outer_stack);
    }
    const stack_t after = current_alternate_stack();
    EXPECT_EQ(after.ss_flags & SS_DISABLE, before.ss_flags & SS_DISABLE);
    // ss_sp means nothing while the stack is disabled, so addresses are compared only where there
    // was one before.
    if ((before.ss_flags & SS_DISABLE) == 0) {
      EXPECT_EQ(after.ss_sp, before.ss_sp);
    }
  }).join();
}

TEST(RunPinned, RunsOnAnotherThreadBoundToTheProcessorAndWaits) {
  if (!may_run_on(0)) GTEST_SKIP() << "processor 0 is not available to this process";
  const auto caller = std::this_thread::get_id();
  std::thread::id worker;
  int cpu = -1;
  // The locals are written by the other thread without a lock, which relies on run_pinned
  // returning only after the work has ended.
  ASSERT_TRUE(run_pinned(0, [&] {
    worker = std::this_thread::get_id();
    cpu = sched_getcpu();
  }));
  EXPECT_NE(worker, caller);
  EXPECT_EQ(cpu, 0);
}

TEST(RunPinned, ProcessorOutOfReachFailsWithoutRunning) {
  bool ran = false;
  EXPECT_FALSE(run_pinned(-1, [&] { ran = true; }));
  EXPECT_FALSE(run_pinned(CPU_SETSIZE, [&] { ran = true; }));
  // CPU_SETSIZE - 1 is the last index a cpu_set_t can hold, so unlike the two values above it may
  // name a usable processor.
  if (!may_run_on(CPU_SETSIZE - 1)) {
    EXPECT_FALSE(run_pinned(CPU_SETSIZE - 1, [&] { ran = true; }));
  }
  EXPECT_FALSE(ran);
}

TEST(RunPinned, ExceptionOfTheWorkReachesTheCaller) {
  if (!may_run_on(0)) GTEST_SKIP() << "processor 0 is not available to this process";
  EXPECT_THROW(run_pinned(0, [] { throw std::runtime_error("inside"); }), std::runtime_error);
}

TEST(BindCurrentThread, BindsTheCallerAndWhatItStartsLater) {
  if (!may_run_on(0)) GTEST_SKIP() << "processor 0 is not available to this process";
  bool bound = false;
  bool only_zero = false;
  bool child_only_zero = false;
  // On a thread of its own, so that the test program stays unbound.
  std::thread([&] {
    bound = bind_current_thread(0);
    only_zero = may_run_on(0) && !may_run_on_other_than(0);
    // A new thread inherits the affinity mask of the one that starts it, so the binding must show
    // here too.
    std::thread([&] { child_only_zero = may_run_on(0) && !may_run_on_other_than(0); }).join();
  }).join();
  EXPECT_TRUE(bound);
  EXPECT_TRUE(only_zero);
  EXPECT_TRUE(child_only_zero);
}

TEST(BindCurrentThread, ProcessorOutOfReachFails) {
  bool bound = true;
  std::thread([&] { bound = bind_current_thread(-1) || bind_current_thread(CPU_SETSIZE); }).join();
  EXPECT_FALSE(bound);
}

}  // namespace
}  // namespace nurax::platform
