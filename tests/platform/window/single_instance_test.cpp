#include "platform/window/single_instance.h"

#include <gtest/gtest.h>

#include "platform/system_error.h"

namespace nurax::platform {
namespace {

TEST(SingleInstance, TheSecondMutexOfANameFindsTheFirst) {
  HMUTEX first = CreateMutexW(nullptr, TRUE, L"OstrelTest/../Mutex");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(last_error(), 0u);
  HMUTEX second = CreateMutexW(nullptr, TRUE, L"OstrelTest/../Mutex");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(last_error(), ERROR_ALREADY_EXISTS);
  CloseHandle(second);
  CloseHandle(first);
  // Once the owner closes it, the name is free again.
  HMUTEX third = CreateMutexW(nullptr, TRUE, L"OstrelTest/../Mutex");
  EXPECT_EQ(last_error(), 0u);
  CloseHandle(third);
}

}  // namespace
}  // namespace nurax::platform
