/*
 * Ties an output file's handle to an object's lifetime and checks that an image is fit to be
 * stored.
 */
#include "framework/graphics/image_files/written_file.h"

#include "framework/graphics/image_files/image_file_log.h"
#include "platform/file_system.h"

namespace ImageLib {

WrittenFile::WrittenFile(const std::string& fileName) : mFile(nurax::platform::open_file_stream(fileName, "wb")) {
  if (mFile == nullptr) image_file_warning_log.message() << "Cannot create " << fileName;
}

WrittenFile::~WrittenFile() {
  if (mFile != nullptr) std::fclose(mFile);
}

bool WrittenFile::Close() {
  std::FILE* file = mFile;
  // Cleared before fclose, so the destructor cannot close the handle again; a second call returns
  // false.
  mFile = nullptr;
  return file != nullptr && std::fclose(file) == 0;
}

bool IsWritable(const Image& image) {
  return image.mBits != nullptr && IsImageSizeAllowed(image.mWidth, image.mHeight);
}

}  // namespace ImageLib
