// The leak check of a test program built with the address sanitizer runs
// when the tests are over, before the exit handlers. At exit, the libraries
// under SDL and OpenGL tear down their threads (Mesa's rasterisers, its work
// queues) while the checker stops every thread to scan it, and the checker's
// tracer now and then crashes on a thread that is going away, failing a
// program whose tests passed. When the tests end those threads are idle.
// Linked into each test program (cmake/NuraxLayers.cmake).
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define NURAX_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NURAX_LEAK_CHECKER 1
#endif
#endif

#ifdef NURAX_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>

namespace {

class LeakCheckAfterTests : public ::testing::Environment {
 public:
  // Reports leaks and ends the program as the check at exit would; the check
  // at exit is then skipped.
  void TearDown() override { __lsan_do_leak_check(); }
};

[[maybe_unused]] const ::testing::Environment* const leak_check_after_tests =
    ::testing::AddGlobalTestEnvironment(new LeakCheckAfterTests);

}  // namespace
#endif
