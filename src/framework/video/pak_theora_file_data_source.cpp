#include "framework/video/pak_theora_file_data_source.h"

#include "foundation/exception.h"

namespace Lark {

PakTheoraFileDataSource::PakTheoraFileDataSource(const std::string& path) : mFile(path), mPath(path) {
  const std::int64_t size = mFile.IsOpen() ? mFile.Size() : -1;
  if (size < 0) NURAX_THROW(nurax::Exception, "Can't open video file: " + path);
  mSize = static_cast<std::uint64_t>(size);
}

int PakTheoraFileDataSource::Read(void* buffer, int byteCount) {
  if (byteCount <= 0) return 0;
  return static_cast<int>(mFile.Read(buffer, static_cast<std::size_t>(byteCount)));
}

void PakTheoraFileDataSource::Seek(std::uint64_t position) {
  // A position the file cannot reach leaves it where it was; the next read
  // then ends the stream early.
  static_cast<void>(mFile.Seek(static_cast<std::int64_t>(std::min<std::uint64_t>(position, mSize))));
}

std::uint64_t PakTheoraFileDataSource::Tell() {
  const std::int64_t position = mFile.Tell();
  return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

}  // namespace Lark
