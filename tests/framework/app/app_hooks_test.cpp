/*
 * Checks the application object's clamp table, its registration as the current application, its
 * hold on the images made while it exists, and its fatal error log.
 */
#include "framework/app/app_hooks.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/log_capture.h"
#include "framework/graphics/memory_image.h"

namespace Lark {
namespace {

TEST(AppHooks, ClampTable) {
  AppHooks app;
  for (int i : {0, 1, 128, 254, 255}) EXPECT_EQ(app.mClampTable[static_cast<std::size_t>(i)], i);
  // The indexes reach 511, so the sum of two bytes, at most 255 + 255 = 510, can be looked up
  // directly.
  for (int i : {256, 300, 510, 511}) EXPECT_EQ(app.mClampTable[static_cast<std::size_t>(i)], 255);
}

TEST(AppHooks, TheProcesssApplication) {
  EXPECT_EQ(AppHooks::Current(), nullptr);
  {
    // Construction makes the object current, and its destruction at the end of the block clears
    // that again.
    AppHooks app;
    EXPECT_EQ(AppHooks::Current(), &app);
  }
  EXPECT_EQ(AppHooks::Current(), nullptr);
  // Images without an application register nowhere.
  MemoryImage image;
  EXPECT_EQ(image.mOwnerApp, nullptr);
}

TEST(AppHooks, ImagesOutlivingTheApplicationForgetIt) {
  auto app = std::make_unique<AppHooks>();
  MemoryImage image;
  // The image now outlives its application, whose destructor must clear mOwnerApp, or the later
  // DeleteTextureData could reach a dead object.
  app.reset();
  EXPECT_EQ(image.mOwnerApp, nullptr);
  image.DeleteTextureData();  // nothing to call
}

TEST(AppHooks, ImageDataOfEveryImage) {
  AppHooks app;
  MemoryImage first;
  MemoryImage second;
  const std::uint32_t pixels[] = {0xFF000000, 0x00000000};
  for (MemoryImage* image : {&first, &second}) {
    image->SetBits(pixels, 2, 1, true);
    image->GetRLAlphaData();
    image->GetNativeAlphaData(NativePixelFormat{0xFF0000, 0xFF00, 0xFF, 8, 8, 8, 16, 8, 0});
  }
  // Drops the native alpha data of both images but keeps the run-length data, which goes with the
  // next call.
  app.DeleteNativeImageData();
  EXPECT_EQ(first.mNativeAlphaData, nullptr);
  EXPECT_NE(second.mRLAlphaData, nullptr);
  app.DeleteExtraImageData();
  EXPECT_EQ(first.mRLAlphaData, nullptr);
  EXPECT_EQ(second.mRLAlphaData, nullptr);
}

TEST(AppHooks, FatalErrorsAreLogged) {
  nurax::test::LogCapture log(nurax::test::log_everything);
  AppHooks app;
  app.PopupFatalError("Font descriptor error");
  EXPECT_NE(log.text().find("[app] error: FATAL ERROR: Font descriptor error"), std::string::npos);
}

}  // namespace
}  // namespace Lark
