/*
 * Gives sound readers the same 32-bit reading and seeking over an opened file or over memory that
 * the caller must keep alive.
 */
#include "framework/sound/sound_byte_source.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Lark {

PakSoundFile::PakSoundFile(const std::string& path) : mFile(path) {
  // Files past 4 GiB are no sounds; their size reads as 0.
  const std::int64_t size = mFile.IsOpen() ? mFile.Size() : -1;
  // An unopened or oversized file keeps size 0, so Seek then refuses every position but 0.
  if (size > 0 && size <= std::numeric_limits<std::uint32_t>::max()) mSize = static_cast<std::uint32_t>(size);
}

std::uint32_t PakSoundFile::Read(void* destination, std::uint32_t count) {
  if (!mFile.IsOpen() || count == 0) return 0;
  return static_cast<std::uint32_t>(mFile.Read(destination, count));
}

bool PakSoundFile::Seek(std::uint32_t position) { return position <= mSize && mFile.Seek(position); }

std::uint32_t PakSoundFile::Tell() {
  const std::int64_t position = mFile.Tell();
  return position < 0 ? 0 : static_cast<std::uint32_t>(position);
}

std::uint32_t MemorySoundBytes::Read(void* destination, std::uint32_t count) {
  // The position never passes the size, so the subtraction cannot wrap: with 10 bytes at position
  // 8, a request for 5 reads 2.
  const std::uint32_t n = std::min<std::uint32_t>(count, Size() - mPosition);
  if (n != 0) std::memcpy(destination, mBytes.data() + mPosition, n);
  mPosition += n;
  return n;
}

bool MemorySoundBytes::Seek(std::uint32_t position) {
  if (position > Size()) return false;
  mPosition = position;
  return true;
}

}  // namespace Lark
