// Lark::PakTheoraFileDataSource, the Theora kit's byte source over the
// pak-aware file functions, so that videos may lie in the archive.
#pragma once

#include <cstdint>
#include <string>

#include "framework/graphics/image_files/pak_read_file.h"
#include "platform/theora/theora_data_source.h"

namespace Lark {

class PakTheoraFileDataSource : public nurax::platform::TheoraDataSource {
 public:
  // Throws "Can't open video file: " + path when the file cannot be opened.
  explicit PakTheoraFileDataSource(const std::string& path);

  int Read(void* buffer, int byteCount) override;
  std::string GetName() override { return mPath; }
  void Seek(std::uint64_t position) override;
  std::uint64_t GetSize() override { return mSize; }
  std::uint64_t Tell() override;

 private:
  ImageLib::PakReadFile mFile;
  std::string mPath;
  std::uint64_t mSize = 0;
};

}  // namespace Lark
