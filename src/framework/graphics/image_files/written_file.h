// A file on disk opened for writing ("wb") by the image writers, closed on
// every path.
#pragma once

#include <cstdio>
#include <string>

#include "framework/graphics/image_files/image_lib_image.h"

namespace ImageLib {

class WrittenFile {
 public:
  explicit WrittenFile(const std::string& fileName);
  ~WrittenFile();
  WrittenFile(const WrittenFile&) = delete;
  WrittenFile& operator=(const WrittenFile&) = delete;

  std::FILE* Get() const { return mFile; }
  // Closes the file; false when what was written did not reach it.
  [[nodiscard]] bool Close();

 private:
  std::FILE* mFile;
};

// Whether an image holds pixels that a writer can store.
bool IsWritable(const Image& image);

}  // namespace ImageLib
