/*
 * Serves an image by path, either shared from an atlas or decoded from its files. Only a decoded
 * image gets file watches; when one fires, the files are decoded again into the same MemoryImage
 * and the listeners are told. The alpha colour passed to the decoder is a per-thread setting that
 * ScopedImageAlphaColor changes for the length of a scope.
 */
#include "framework/resource/resource_image.h"

#include <algorithm>
#include <boost/make_shared.hpp>

#include "framework/graphics/image_files/atlas_registry.h"
#include "framework/graphics/image_files/get_image.h"
#include "framework/graphics/memory_image.h"
#include "framework/resource/framework_resources.h"

namespace Lark {
namespace {

thread_local std::uint32_t current_alpha_color = ImageLib::default_companion_alpha_color;

// The pixels of a file into the image; purged at once when the application
// purges its images.
void TakePixels(MemoryImage& image, const ImageLib::Image& loaded) {
  image.SetBits(loaded.mBits.get(), loaded.mWidth, loaded.mHeight, true);
  if (FrameworkResources::PurgeImages()) {
    image.PurgeBits();
  } else {
    image.mPurgeAfterUpload = false;
  }
}

}  // namespace

// Keeps the colour it replaces, and the destructor puts that back, so nested scopes must end in
// reverse order.
ScopedImageAlphaColor::ScopedImageAlphaColor(std::uint32_t color) : mPrevious(current_alpha_color) {
  current_alpha_color = color;
}

ScopedImageAlphaColor::~ScopedImageAlphaColor() { current_alpha_color = mPrevious; }

std::uint32_t ScopedImageAlphaColor::Current() { return current_alpha_color; }

ResourceImage::ResourceImage(const std::string& id, const std::string& extra) : Resource(id, extra) {
  // An atlas image returns before the watches get a path, and a watch without a path does nothing
  // when checked.
  if (boost::shared_ptr<MemoryImage> atlas = AtlasRegistry::GetImage(id, true)) {
    mImage = atlas;
    return;
  }
  const std::unique_ptr<ImageLib::Image> loaded = ImageLib::GetImage(id, true, ScopedImageAlphaColor::Current());
  if (!loaded) return;
  auto image = boost::make_shared<MemoryImage>();
  image->mFilePath = id;
  TakePixels(*image, *loaded);
  mImage = image;
  // The colour and the alpha may come from separate files, so each has its own watch.
  const ImageLib::ImageFiles files = ImageLib::ResolveImageFiles(id, true);
  mImageWatch.SetPath(files.mImageFile);
  mImageWatch.SetCallback([this] { Reload(); });
  mAlphaWatch.SetPath(files.mAlphaFile);
  mAlphaWatch.SetCallback([this] { Reload(); });
}

std::uint32_t ResourceImage::memory_size() const {
  return mImage ? static_cast<std::uint32_t>(std::max(mImage->GetMemorySize(), 0)) : 0;
}

// When both files have changed, Reload runs twice.
void ResourceImage::reload_if_changed() {
  mImageWatch.Check();
  mAlphaWatch.Check();
}

void ResourceImage::Reload() {
  auto* image = dynamic_cast<MemoryImage*>(mImage.get());
  // An image with a parent is left alone, as is a resource without a MemoryImage.
  if (image == nullptr || image->mParent) return;
  const std::unique_ptr<ImageLib::Image> loaded = ImageLib::GetImage(id(), true, ScopedImageAlphaColor::Current());
  // When decoding fails, the old pixels stay and no listener is called.
  if (!loaded) return;
  TakePixels(*image, *loaded);
  notify_listeners();
}

}  // namespace Lark
