/*
 * Two threads each add 10000 to a plain int while holding one CritSect twice, so a total of 20000
 * shows both exclusion and re-entry.
 */
#include "framework/app/crit_sect.h"

#include <gtest/gtest.h>

#include <thread>

namespace Lark {
namespace {

TEST(CritSect, OwnerEntersAgainAndOtherThreadsWait) {
  CritSect sect;
  int counter = 0;
  const auto work = [&] {
    for (int i = 0; i < 10000; ++i) {
      const CritSectLock outer(sect);
      const CritSectLock inner(sect);  // the owner enters again without blocking
      ++counter;
    }
  };
  std::thread other(work);
  work();
  other.join();
  EXPECT_EQ(counter, 20000);
}

}  // namespace
}  // namespace Lark
