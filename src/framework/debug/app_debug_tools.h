// Lark::AppDebugTools: the developer aids of the application object (the
// keys, the statistics and mouse overlays, screenshots, the video-memory
// report and the image dump) and the start of the framework's crash handler.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/app/app_debug.h"
#include "framework/app/performance_timer.h"
#include "framework/debug/frame_statistics.h"

namespace Lark {

class Font;
class Image;

class AppDebugTools : public AppDebug {
 public:
  AppDebugTools();
  ~AppDebugTools() override;

  void Start(LarkAppBase& app) override;
  void BeforeDrawWidgets(LarkAppBase& app) override;
  void AfterDrawWidgets(LarkAppBase& app) override;
  void BeforePresent(LarkAppBase& app) override;
  bool DebugKeyDown(LarkAppBase& app, int key) override;

  void DrawFrameRateOverlay(LarkAppBase& app);
  void DrawMousePositionOverlay(LarkAppBase& app, int x, int y);
  // The frame's figures start over; the peaks once every 101 frames.
  void ResetFrameStatistics();
  void SaveScreenshot(LarkAppBase& app);
  void ShowVideoStats(LarkAppBase& app);
  void DumpImageList(LarkAppBase& app);
  // The overlay's timer starts and its counts start over.
  void RestartFrameRate();

  // The report server of the crash upload: a setting of the deployment
  // (an https address), empty for none; read at Start.
  std::string mReportServer;
  // The crash reporter program; empty: "crash_reporter" beside the executable.
  std::string mReporterPath;

  bool mFrameRateOverlay = false;
  std::int32_t mOverlayMode = 0;  // 0 statistics, 1 mouse position
  boost::shared_ptr<Font> mDebugFont;
  std::unique_ptr<Image> mOverlayImage;  // shared by both modes, made by the first to draw
  FramePeaks mPeaks;
  FrameRateCounter mFrameRate;
  PerformanceTimer mTimer;

 private:
  void MakeDebugFont(LarkAppBase& app);
  std::string TextLines(LarkAppBase& app) const;
};

// The text of the video-memory report for the images of the register.
std::string VideoStatsText(LarkAppBase& app);

}  // namespace Lark
