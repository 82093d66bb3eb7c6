#include "framework/graphics/image_files/written_file.h"

#include "framework/graphics/image_files/image_file_log.h"
#include "platform/file_system.h"
#include "platform/save_set.h"

namespace ImageLib {

WrittenFile::WrittenFile(const std::string& fileName)
    : mFile(nurax::platform::passes_over_save_set(nurax::platform::host_path(fileName))
                ? nullptr
                : std::fopen(fileName.c_str(), "wb")) {
  if (mFile == nullptr) image_file_warning_log.message() << "Cannot create " << fileName;
}

WrittenFile::~WrittenFile() {
  if (mFile != nullptr) std::fclose(mFile);
}

bool WrittenFile::Close() {
  std::FILE* file = mFile;
  mFile = nullptr;
  return file != nullptr && std::fclose(file) == 0;
}

bool IsWritable(const Image& image) {
  return image.mBits != nullptr && IsImageSizeAllowed(image.mWidth, image.mHeight);
}

}  // namespace ImageLib
