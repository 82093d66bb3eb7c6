// The animation description of an image split into cels, as the resource
// manifest gives it; the image only carries and copies it.
#pragma once

#include <cstdint>
#include <vector>

namespace Lark {

// The most cels Compute lays out: a cel count from a data file must not
// decide how much memory the frame lists take.
inline constexpr std::int32_t max_anim_cels = 1 << 16;

struct AnimInfo {
  std::int32_t mAnimType = 0;  // 0 none, 1 once, 2 ping-pong, 3 loop
  std::int32_t mFrameDelay = 1;
  std::int32_t mNumCels = 1;
  std::vector<std::int32_t> mPerFrameDelay;
  std::vector<std::int32_t> mFrameMap;
  std::int32_t mTotalAnimTime = 0;

  // Fills the frame map of a ping-pong, the per-frame delays and the total
  // time from the cel count (at most max_anim_cels) and the delays of the
  // first and last cel (0: the frame delay).
  void Compute(std::int32_t numCels, std::int32_t beginFrameTime, std::int32_t endFrameTime);
};

}  // namespace Lark
