/*
 * Three separate helpers supply the overlay's numbers: a frame counter, resettable maxima, and a
 * scan of /proc text lines. The caller owns the timing and the per-frame order of calls.
 */
#include "framework/debug/frame_statistics.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace Lark {

namespace {

// A "Name:   1234 kB" line of a /proc file, in megabytes; 0 when missing.
std::int32_t ProcFigureMB(const char* path, const std::string& name) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    // The colon makes the whole name match, not a longer name that begins with it.
    if (line.rfind(name + ":", 0) != 0) continue;
    std::istringstream fields(line.substr(name.size() + 1));
    long long kilobytes = 0;
    if (!(fields >> kilobytes) || kilobytes < 0) return 0;
    return static_cast<std::int32_t>(std::min<long long>(kilobytes / 1024, INT32_MAX));
  }
  return 0;
}

}  // namespace

std::optional<int> FrameRateCounter::Frame(double durationMs) {
  ++mFrames;
  if (durationMs < 1000 && !mFirstFrame) return std::nullopt;
  // Adding 0.5 rounds to nearest: 61 frames in 1016 ms give 60.04, so 60.
  mRate = mFirstFrame ? 0 : static_cast<int>(mFrames * 1000 / durationMs + 0.5);
  mFirstFrame = false;
  mFrames = 0;
  return mRate;
}

void FramePeaks::StartFrame() {
  // From 100, a hundred calls only count down; the 101st finds 0, clears the peaks and sets 100
  // again.
  if (mCountdown-- > 0) return;
  mPeaks = {};
  mCountdown = countdown_start;
}

void FramePeaks::TakeFrame(const FrameCounts& counts) {
  mPeaks.mTriangles = std::max(mPeaks.mTriangles, counts.mTriangles);
  mPeaks.mRenderStates = std::max(mPeaks.mRenderStates, counts.mRenderStates);
  mPeaks.mVideoTime = std::max(mPeaks.mVideoTime, counts.mVideoTime);
  mPeaks.mDrawCalls = std::max(mPeaks.mDrawCalls, counts.mDrawCalls);
}

MemoryFigures ReadMemoryFigures() {
  MemoryFigures figures;
  figures.mWorkingSetMB = ProcFigureMB("/proc/self/status", "VmRSS");
  figures.mPeakWorkingSetMB = ProcFigureMB("/proc/self/status", "VmHWM");
  figures.mAvailableMB = ProcFigureMB("/proc/meminfo", "MemAvailable");
  return figures;
}

}  // namespace Lark
