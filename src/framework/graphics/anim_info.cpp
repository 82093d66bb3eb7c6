/*
 * Settles an animation's timing in place: the frame map comes first because its length, when it
 * has entries, replaces the cel count by which the delay list is then sized and the total time
 * worked out.
 */
#include "framework/graphics/anim_info.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace Lark {
namespace {

// Delays come from data files: their sum stays within the field.
std::int32_t ClampedTime(std::int64_t time) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(time, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void AnimInfo::Compute(std::int32_t numCels, std::int32_t beginFrameTime, std::int32_t endFrameTime) {
  mNumCels = std::clamp(numCels, 1, max_anim_cels);
  mFrameDelay = std::max(mFrameDelay, 1);
  if (mAnimType == 2 && mNumCels > 1) {
    mFrameMap.clear();
    for (std::int32_t cel = 0; cel < mNumCels; ++cel) mFrameMap.push_back(cel);
    // Walks back without the two end cels, so a repeat shows neither twice running: 4 cels give 0
    // 1 2 3 2 1.
    for (std::int32_t cel = mNumCels - 2; cel >= 1; --cel) mFrameMap.push_back(cel);
  }
  if (!mFrameMap.empty()) mNumCels = static_cast<std::int32_t>(mFrameMap.size());
  if (beginFrameTime > 0) {
    if (mPerFrameDelay.empty()) mPerFrameDelay.resize(1);
    mPerFrameDelay[0] = beginFrameTime;
  }
  if (endFrameTime > 0) {
    const auto cels = static_cast<std::size_t>(mNumCels);
    if (mPerFrameDelay.size() < cels) mPerFrameDelay.resize(cels);
    mPerFrameDelay[cels - 1] = endFrameTime;
  }
  if (mPerFrameDelay.empty()) {
    mTotalAnimTime = ClampedTime(std::int64_t{mFrameDelay} * mNumCels);
    return;
  }
  mPerFrameDelay.resize(static_cast<std::size_t>(mNumCels));
  for (std::int32_t& delay : mPerFrameDelay) {
    // Zeros left by the resizes take the frame delay: 3 cels, frame delay 10 and begin time 50
    // give 50, 10, 10, total 70.
    if (delay < 1) delay = mFrameDelay;
  }
  mTotalAnimTime = ClampedTime(std::accumulate(mPerFrameDelay.begin(), mPerFrameDelay.end(), std::int64_t{0}));
}

}  // namespace Lark
