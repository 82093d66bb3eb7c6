#include "platform/thread.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <stdexcept>
#include <thread>

namespace nurax::platform {
namespace {

bool may_run_on(int processor) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  return sched_getaffinity(0, sizeof allowed, &allowed) == 0 &&
         CPU_ISSET(static_cast<std::size_t>(processor), &allowed);
}

TEST(RunPinned, RunsOnAnotherThreadBoundToTheProcessorAndWaits) {
  if (!may_run_on(0)) GTEST_SKIP() << "processor 0 is not available to this process";
  const auto caller = std::this_thread::get_id();
  std::thread::id worker;
  int cpu = -1;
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
  if (!may_run_on(CPU_SETSIZE - 1)) {
    EXPECT_FALSE(run_pinned(CPU_SETSIZE - 1, [&] { ran = true; }));
  }
  EXPECT_FALSE(ran);
}

TEST(RunPinned, ExceptionOfTheWorkReachesTheCaller) {
  if (!may_run_on(0)) GTEST_SKIP() << "processor 0 is not available to this process";
  EXPECT_THROW(run_pinned(0, [] { throw std::runtime_error("inside"); }), std::runtime_error);
}

}  // namespace
}  // namespace nurax::platform
