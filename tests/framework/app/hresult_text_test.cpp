/*
 * Checks that HResultToString gives known codes their own names and answers "Unknown" for a code
 * without one.
 */
#include "framework/app/hresult_text.h"

#include <gtest/gtest.h>

#include "platform/d3d9/error_names.h"

namespace Lark {
namespace {

TEST(HResultToString, NamesKnownCodes) {
  EXPECT_EQ(HResultToString(nurax::platform::D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
  EXPECT_EQ(HResultToString(nurax::platform::S_OK), "S_OK");
  EXPECT_EQ(HResultToString(0x12345), "Unknown");
}

}  // namespace
}  // namespace Lark
