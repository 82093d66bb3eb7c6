// The animation description of an image split into cels, as the resource
// manifest gives it; the image only carries and copies it.
#pragma once

#include <cstdint>
#include <vector>

namespace Lark {

struct AnimInfo {
  std::int32_t mAnimType = 0;  // 0 none, 1 once, 2 ping-pong, 3 loop
  std::int32_t mFrameDelay = 1;
  std::int32_t mNumCels = 1;
  std::vector<std::int32_t> mPerFrameDelay;
  std::vector<std::int32_t> mFrameMap;
  std::int32_t mTotalAnimTime = 0;
};

}  // namespace Lark
