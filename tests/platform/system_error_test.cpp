/*
 * Checks that an error code set by hand reads back unchanged and that its text is non-empty
 * without a trailing newline.
 */
#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace nurax::platform {
namespace {

TEST(SystemError, LastErrorAndTextWithoutLineBreak) {
  set_last_error(ENOENT);
  EXPECT_EQ(last_error(), static_cast<std::uint32_t>(ENOENT));
  const std::string text = error_text(ENOENT);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
}

}  // namespace
}  // namespace nurax::platform
