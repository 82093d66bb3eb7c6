/*
 * Gathers per-frame statistics, draws them or the mouse position into a small image and puts that
 * image on the screen, and answers the debug keys. Within a frame BeforeDrawWidgets refreshes the
 * crash handler's data and resets the counts, AfterDrawWidgets takes the counts and redraws the
 * overlay image, and BeforePresent copies that image to the screen's bottom right corner. Both
 * overlay modes share one image and one font, made when first needed. Start hands the crash
 * handler its settings, and VideoStatsText adds up the texture memory of the registered images.
 */
#include "framework/debug/app_debug_tools.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "d3d/device.h"
#include "foundation/files/report_file.h"
#include "foundation/log/log.h"
#include "framework/app/app_data_dir.h"
#include "framework/app/lark_app_base.h"
#include "framework/app/string_conversion.h"
#include "framework/app/string_functions.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/debug/crash_handler.h"
#include "framework/debug/image_dump.h"
#include "framework/debug/screenshot.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/texture_data.h"
#include "framework/sound/sound_manager.h"
#include "framework/video/video_decode_time.h"
#include "framework/widget/widget_manager.h"
#include "platform/folders.h"
#include "platform/window/virtual_keys.h"

namespace Lark {

namespace {

constexpr Color overlay_black(0, 0, 0, 255);
constexpr Color overlay_white(255, 255, 255, 255);
constexpr int overlay_width = 150;
constexpr int mouse_overlay_width = 50;
constexpr int max_sound_ids = 512;
constexpr double slow_motion = 0.25;

// snprintf returns the length the whole text would have needed, so a 300-character result is cut
// to the 255 characters the buffer really holds. An error or an empty result gives an empty
// string.
template <class... Args>
std::string Format(const char* format, Args... args) {
  char text[256];
  const int length = std::snprintf(text, sizeof text, format, args...);
  return length > 0 ? std::string(text, std::min(static_cast<std::size_t>(length), sizeof text - 1)) : std::string();
}

// Rounds down to whole kilobytes, so 1,536 bytes show as 1. The cap comes before the cast because
// the formatter is given a 32-bit number.
std::string Kilobytes(std::int64_t bytes) {
  return WStringToString(FormatThousands(static_cast<std::int32_t>(std::min<std::int64_t>(bytes / 1024, INT32_MAX))));
}

// Declared opaque and volatile, kept in memory (never purged after upload).
void PrepareOverlayImage(Image& image) {
  auto* memory = dynamic_cast<MemoryImage*>(&image);
  // A render target need not be a MemoryImage; such an image is left as it is.
  if (memory == nullptr) return;
  memory->ForceAlphaFlags(false, false);
  memory->SetVolatile(true);
  memory->mPurgeAfterUpload = false;
  memory->PurgeBits();
}

// Must follow drawing into the overlay: textures are uploaded again when the image's pixels have
// changed, so new text has to be reported.
void CountChange(Image& image) {
  if (auto* memory = dynamic_cast<MemoryImage*>(&image)) memory->BitsChanged();
}

// Without a Direct3D device only the video time is filled in and the other counts keep their
// defaults.
FrameCounts CurrentCounts(LarkAppBase& app) {
  FrameCounts counts;
  counts.mVideoTime = GetVideoDecodeTime();
  const auto* d3d = dynamic_cast<D3DInterface*>(app.mD3DInterface.get());
  if (d3d == nullptr || d3d->GetDevice() == nullptr) return counts;
  const auto& c = d3d->GetDevice()->counters();
  counts.mTriangles = static_cast<std::int32_t>(c.triangles);
  // Three kinds of state change are shown as one figure.
  counts.mRenderStates = static_cast<std::int32_t>(c.render_states + c.texture_stage_states + c.sampler_states);
  counts.mDrawCalls = static_cast<std::int32_t>(c.draw_calls);
  return counts;
}

}  // namespace

AppDebugTools::AppDebugTools() = default;
AppDebugTools::~AppDebugTools() = default;

void AppDebugTools::Start(LarkAppBase& app) {
  CrashHandlerSettings settings;
  // Where a copy that leaves the save set alone keeps its logs too; not
  // used where another user could change what stands on its way.
  settings.mAsideFolder = nurax::ReportFolders::of_process().user_folder;
  settings.mReportFolder = GetAppDataDir();
  // The aside folder stands in as the report folder only when there is no application data folder
  // and its path was judged fit.
  if (settings.mReportFolder.empty() && settings.mAsideFolder.fit())
    settings.mReportFolder = settings.mAsideFolder.path();
  settings.mReporterPath = mReporterPath;
  if (settings.mReporterPath.empty()) {
    const std::string exe = nurax::platform::executable_path();
    // Keeps the path up to and including the last slash: "/opt/game/run" becomes
    // "/opt/game/crash_reporter". With no slash, npos + 1 wraps to 0 and the bare name remains.
    settings.mReporterPath = exe.substr(0, exe.find_last_of('/') + 1) + "crash_reporter";
  }
  settings.mReportServer = mReportServer;
  settings.mProduct = app.mProductName;
  settings.mVersion = app.mProductVersion;
  // Without it the foundation's handler stays in force; the reason is logged.
  static_cast<void>(InstallCrashHandler(settings));
}

void AppDebugTools::BeforeDrawWidgets(LarkAppBase& app) {
  // The crash handler may not build anything at the crash: it is kept ready.
  SetCrashInfoText(app.GetCrashInfoText());
  // When nothing is being recorded, an empty view replaces the bytes of an earlier recording, so a
  // later crash does not report a demo that has ended.
  SetCrashDemoBytes(app.mRecording && app.mDemo != nullptr ? app.mDemo->GetCrashDemoBytes() : std::string_view());
  ResetFrameStatistics();
}

void AppDebugTools::AfterDrawWidgets(LarkAppBase& app) {
  // Taken even while the overlay is hidden, so the peaks are already there when it is switched on.
  mPeaks.TakeFrame(CurrentCounts(app));
  if (!mFrameRateOverlay) return;
  if (mOverlayMode == 0) {
    DrawFrameRateOverlay(app);
  } else {
    int x = 0, y = 0;
    // Without a WidgetManager the overlay shows 0,0.
    if (const auto* manager = dynamic_cast<WidgetManager*>(app.mWidgetManager.get())) {
      x = manager->mLastMouseX;
      y = manager->mLastMouseY;
    }
    DrawMousePositionOverlay(app, x, y);
  }
}

// Runs after the overlay image was drawn, and leaves a margin of 10 pixels: on an 800 pixel wide
// screen a 150 pixel wide overlay starts at x = 640. The image outlives switching the overlay off,
// hence the test of the flag as well as the pointer.
void AppDebugTools::BeforePresent(LarkAppBase& app) {
  if (!mFrameRateOverlay || mOverlayImage == nullptr || app.mD3DInterface == nullptr) return;
  Image* screen = app.mD3DInterface->GetScreenImage();
  if (screen == nullptr) return;
  Graphics g(screen);
  g.DrawImage(mOverlayImage.get(), app.mWidth - mOverlayImage->GetWidth() - 10,
              app.mHeight - mOverlayImage->GetHeight() - 10);
}

// Must come before the overlay image is made, since the font's height decides the image's height.
void AppDebugTools::MakeDebugFont(LarkAppBase& app) {
  if (mDebugFont == nullptr) mDebugFont.reset(new SysFont(&app, "Tahoma", 8, 0, false, false, false));
}

void AppDebugTools::ResetFrameStatistics() {
  ResetVideoDecodeTime();
  mPeaks.StartFrame();
}

// Called when a key leaves the overlay on. Frames are not counted while it is hidden, so without a
// restart the hidden time would spoil the first rate shown.
void AppDebugTools::RestartFrameRate() {
  mTimer.Start();
  mFrameRate.Restart();
}

std::string AppDebugTools::TextLines(LarkAppBase& app) const {
  const FrameCounts& peaks = mPeaks.GetPeaks();
  int all = 0, free = 0, playing = 0, sounds = 0;
  if (auto* sound = dynamic_cast<SoundManager*>(app.mSoundManager.get())) {
    // The order here is all, free, playing, but the text below prints playing before free.
    sound->GetChannelInfo(all, free, playing);
    sounds = sound->GetNumSounds();
  }
  const MemoryFigures memory = ReadMemoryFigures();
  return Format("FPS: %d", mFrameRate.GetRate()) + "\n" + Format("Triangles: %d", peaks.mTriangles) + "\n" +
         Format("RenderStates: %d", peaks.mRenderStates) + "\n" + Format("VP8 time: %d", peaks.mVideoTime) + "\n" +
         Format("n_dp: %d", peaks.mDrawCalls) + "\n" + Format("c(a, p, f): %d, %d, %d", all, playing, free) + "\n" +
         Format("snds: %d/ %d", sounds, max_sound_ids) + "\n" +
         Format("memory (MB): %d / peak: %d", memory.mWorkingSetMB, memory.mPeakWorkingSetMB) + "\n" +
         Format("mem free (MB): %d", memory.mAvailableMB);
}

void AppDebugTools::DrawFrameRateOverlay(LarkAppBase& app) {
  MakeDebugFont(app);
  if (mOverlayImage == nullptr) {
    auto image = std::make_unique<MemoryImage>(&app);
    // Room for the nine lines of TextLines: the last starts 8 font heights plus 4 pixels down,
    // which leaves 28 pixels for it. With a font height of 13 the image is 136 high and the last
    // line starts at 108.
    image->Create(overlay_width, 8 * mDebugFont->GetHeight() + 32);
    mOverlayImage = std::move(image);
    PrepareOverlayImage(*mOverlayImage);
  }
  // The timer runs on across frames until the counter yields a rate. Until then the image keeps
  // its last text, which saves building and uploading it each frame.
  const std::optional<int> measured = mFrameRate.Frame(mTimer.GetDuration());
  if (!measured) return;
  mTimer.Start();
  Graphics g(mOverlayImage.get());
  g.SetColor(overlay_black);
  // Wipes the previous text, which would otherwise show through the new one.
  g.FillRect(0, 0, mOverlayImage->GetWidth(), mOverlayImage->GetHeight());
  g.SetColor(overlay_white);
  g.SetFont(mDebugFont);
  const int ascent = mDebugFont->GetAscent();
  const int height = mDebugFont->GetHeight();
  const std::string lines = TextLines(app);
  std::size_t start = 0;
  // Splits at line breaks. For "a\nb" the first pass sets start to 2; the second finds no break,
  // takes the end of the text and sets start to 4, past the size of 3, which ends the loop.
  for (int k = 0; start <= lines.size(); ++k) {
    const std::size_t end = std::min(lines.find('\n', start), lines.size());
    g.DrawString(StringToWString(lines.substr(start, end - start)), 2, k == 0 ? ascent : ascent + k * height + 4);
    start = end + 1;
  }
  g.end_draw();
  CountChange(*mOverlayImage);
}

// Unlike the statistics, this is redrawn at each call, as the position may change from frame to
// frame.
void AppDebugTools::DrawMousePositionOverlay(LarkAppBase& app, int x, int y) {
  MakeDebugFont(app);
  if (mOverlayImage == nullptr) {
    const int height = mDebugFont->GetHeight() + 4;
    Image* target = app.mD3DInterface != nullptr
                        ? app.mD3DInterface->CreateRenderTargetImage(mouse_overlay_width, height)
                        : nullptr;
    if (target != nullptr) {
      // The overlay pointer takes ownership of the raw image; a memory image is the fallback when
      // no render target can be had.
      mOverlayImage.reset(target);
    } else {
      auto image = std::make_unique<MemoryImage>(&app);
      image->Create(mouse_overlay_width, height);
      mOverlayImage = std::move(image);
    }
    PrepareOverlayImage(*mOverlayImage);
  }
  Graphics g(mOverlayImage.get());
  g.SetColor(overlay_black);
  g.FillRect(0, 0, mOverlayImage->GetWidth(), mOverlayImage->GetHeight());
  g.SetColor(overlay_white);
  g.SetFont(mDebugFont);
  g.DrawString(StringToWString(Format("%d,%d", x, y)), 2, mDebugFont->GetAscent());
  g.end_draw();
  CountChange(*mOverlayImage);
}

// The Lark:: prefix is needed: inside the class the plain name finds this member and hides the
// free function.
void AppDebugTools::SaveScreenshot(LarkAppBase& app) { static_cast<void>(Lark::SaveScreenshot(app, GetAppDataDir())); }

void AppDebugTools::DumpImageList(LarkAppBase& app) {
  Lark::DumpImageList(app, GetAppDataDir());
  // The time the dump took is not to be caught up by the update loop.
  app.ResetFrameTimers();
}

// The image lock is held only while the figures are added up, so it is already released when the
// message box opens.
void AppDebugTools::ShowVideoStats(LarkAppBase& app) { app.MsgBox(VideoStatsText(app), "Video Stats", 0); }

// Returns true for 'w', 'y' and 'z', and false for 'r', 't' and keys it does not know.
bool AppDebugTools::DebugKeyDown(LarkAppBase& app, int key) {
  const auto* keys = app.mWidgetManager.get();
  const bool shift = keys != nullptr && keys->IsKeyDown(static_cast<int>(nurax::platform::VK_SHIFT));
  const bool ctrl = keys != nullptr && keys->IsKeyDown(static_cast<int>(nurax::platform::VK_CONTROL));
  switch (key) {
    case 'r':
      if (shift) {
        mFrameRateOverlay = true;
        // Shift steps through the modes 0, 1, 0 and always turns the overlay on, so the first
        // press from the initial state shows the mouse position.
        if (++mOverlayMode >= 2) mOverlayMode = 0;
      } else {
        mFrameRateOverlay = !mFrameRateOverlay;
      }
      if (app.mWidgetManager != nullptr) app.mWidgetManager->MarkAllDirty();
      if (mFrameRateOverlay) RestartFrameRate();
      return false;
    case 't':
      mDrawOutlines = !mDrawOutlines;
      return false;
    case 'w':
      ShowVideoStats(app);
      return true;
    case 'y':
      if (ctrl) {
        // Comparing for equality works because 0.25 is exact in binary. Any other multiplier goes
        // to slow motion first, and only the next press gives 1.0.
        app.mUpdateMultiplier = app.mUpdateMultiplier == slow_motion ? 1.0 : slow_motion;
      } else if (shift) {
        app.mLoopMode = loop_mode_normal;
        // The time spent single-stepping must not be caught up by the update loop.
        app.ResetFrameTimers();
      } else {
        app.mLoopMode = loop_mode_single_step;
      }
      return true;
    case 'z':
      if (shift) {
        DumpImageList(app);
      } else {
        SaveScreenshot(app);
      }
      return true;
    default:
      return false;
  }
}

std::string VideoStatsText(LarkAppBase& app) {
  struct FormatUse {
    int mImages = 0;
    std::int64_t mBytes = 0;
  };
  // Indexed directly by an image's texture flags, 0 to 8; images with larger values count in the
  // totals only.
  FormatUse formats[9];
  std::int64_t texture = 0, packed = 0, unpacked = 0;
  std::size_t count = 0;
  {
    // Held for the whole loop, because the list holds plain pointers to images that the register's
    // lock protects.
    const std::lock_guard lock(app.GetImagesLock());
    const std::vector<MemoryImage*> images = app.GetMemoryImages();
    count = images.size();
    for (const MemoryImage* image : images) {
      const bool hasPacked = image->mPackedBits != nullptr;
      if (image->mTextureData != nullptr) {
        const std::int64_t bytes = image->mTextureData->mTexMemSize;
        texture += bytes;
        if (image->mTextureFlags < 9) {
          FormatUse& use = formats[image->mTextureFlags];
          ++use.mImages;
          // An image with 4,096 texture bytes and 1,024 packed bytes adds 4,096 to the texture
          // total, 1,024 to the packed total and 1,024 to its format, and nothing to the unpacked
          // total.
          use.mBytes += hasPacked ? image->mPackedSize : bytes;
        }
        if (!hasPacked) unpacked += bytes;
      }
      if (hasPacked) packed += image->mPackedSize;
    }
  }
  int sounds = 0;
  if (auto* sound = dynamic_cast<SoundManager*>(app.mSoundManager.get())) sounds = sound->GetNumSounds();
  std::string text = Format("3D-Mode is %s (3D is %s on this system)\r\n", "On", "Recommended");
  text += Format("VSyncUpdates is %s\r\n\r\n", app.mVSyncUpdates ? "On" : "Off");
  text += Format("Num Images: %d\r\n", static_cast<int>(count));
  text += Format("Num Sounds: %d\r\n", sounds);
  text += "Texture Memory: " + Kilobytes(texture) + " KB\r\n";
  text += "Usage memmory:\n";
  // The numbers are texture flag values and index the table above; 1 and 4 match the format
  // constants of D3DTextureData.
  const std::pair<const char*, int> names[] = {{"A8R8G8B8", 1}, {"A4R4G4B4", 2}, {"R5G6B5", 4}, {"Palette8", 8}};
  for (const auto& [name, format] : names) {
    const FormatUse& use = formats[format];
    text += std::string(name) + ": " + std::to_string(use.mImages) + " - " + Kilobytes(use.mBytes) + " KB\r\n";
  }
  text += "Texture Packed Memory: " + Kilobytes(packed) + " KB\r\n";
  text += "Texture UnPacked Memory: " + Kilobytes(unpacked) + " KB\r\n";
  return text;
}

}  // namespace Lark
