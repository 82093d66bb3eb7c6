/*
 * Keeps the process-wide pointer to the application object and the register of live memory images.
 * Images enter and leave the register, and whole-register operations walk it, under one recursive
 * lock, which also covers changing the texture owner. The register holds plain pointers and does
 * not own the images.
 */
#include "framework/app/app_hooks.h"

#include <algorithm>
#include <atomic>

#include "foundation/log/log.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/texture_data.h"

namespace Lark {

namespace {
const nurax::LogChannel app_error_log("app", nurax::log_error_flag, 0);

// Images are made on loader threads too.
std::atomic<AppHooks*> current_app{nullptr};
}  // namespace

AppHooks::AppHooks() {
  // Two channel values add up to at most 510, which the 512 entries cover: 200 + 100 reads entry
  // 300 and gives 255.
  for (std::size_t i = 0; i < mClampTable.size(); ++i)
    mClampTable[i] = static_cast<std::uint8_t>(std::min<std::size_t>(i, 255));
  current_app.store(this);
}

AppHooks::~AppHooks() {
  AppHooks* self = this;
  // Clears the pointer only if it still names this object, so one constructed later stays current.
  // A failed exchange overwrites its first argument, hence the local copy.
  current_app.compare_exchange_strong(self, nullptr);
  const std::lock_guard lock(mImagesLock);
  for (MemoryImage* image : mMemoryImages) image->mOwnerApp = nullptr;
}

AppHooks* AppHooks::Current() { return current_app.load(); }

void AppHooks::AddMemoryImage(MemoryImage* image) {
  const std::lock_guard lock(mImagesLock);
  mMemoryImages.insert(image);
}

void AppHooks::RemoveMemoryImage(MemoryImage* image) {
  const std::lock_guard lock(mImagesLock);
  mMemoryImages.erase(image);
  // Done under the same lock as the erase, so no walk of the register comes between the two steps.
  if (mD3DInterface) mD3DInterface->RemoveTextureData(image);
}

void AppHooks::DropImageTextures(MemoryImage* image) {
  const std::lock_guard lock(mImagesLock);
  if (mD3DInterface) mD3DInterface->RemoveTextureData(image);
}

void AppHooks::ReInitImages() {
  const std::lock_guard lock(mImagesLock);
  for (MemoryImage* image : mMemoryImages) image->ReInit();
}

void AppHooks::DeleteNativeImageData() {
  const std::lock_guard lock(mImagesLock);
  for (MemoryImage* image : mMemoryImages) image->DeleteNativeBuffers();
}

void AppHooks::DeleteExtraImageData() {
  const std::lock_guard lock(mImagesLock);
  for (MemoryImage* image : mMemoryImages) image->DeleteCachesAndTextures();
}

std::size_t AppHooks::GetMemoryImageCount() const {
  const std::lock_guard lock(mImagesLock);
  return mMemoryImages.size();
}

std::vector<MemoryImage*> AppHooks::GetMemoryImages() const {
  const std::lock_guard lock(mImagesLock);
  return {mMemoryImages.begin(), mMemoryImages.end()};
}

void AppHooks::SetD3DInterface(TextureDataOwner* d3d) {
  const std::lock_guard lock(mImagesLock);
  mD3DInterface = d3d;
}

void AppHooks::PopupFatalError(const std::string& text) { app_error_log.message() << "FATAL ERROR: " << text; }

}  // namespace Lark
