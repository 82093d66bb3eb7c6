/*
 * Reads archive entries and disk files through one set of methods that branch on mEntry. An entry
 * is copied out of the shared mapping and unscrambled on the way, with mPos as its position; a
 * disk file leaves position and buffering to its stdio stream. Text reads drop carriage returns
 * from both. The position is not guarded, so one PakFile serves one thread at a time.
 */
#include "pak/pak_file.h"

#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/file_system.h"
#include "platform/regular_file.h"
#include "platform/system_error.h"

namespace Lark {

namespace {

// 134774 days from 1601-01-01 to 1970-01-01, times 86400 seconds, times 10^7 ticks.
constexpr std::int64_t unix_epoch_in_filetime_ticks = 116444736000000000LL;

}  // namespace

PakFileTime PakFileTime::FromUnixNanoseconds(std::int64_t ns) {
  const std::uint64_t ticks = static_cast<std::uint64_t>(ns / 100 + unix_epoch_in_filetime_ticks);
  return PakFileTime{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
}

std::shared_ptr<const PakMapping> PakMapping::Map(const std::string& path, std::string& error) {
  namespace platform = nurax::platform;
  const platform::FileHandle handle = platform::open_regular_file(platform::host_path(path));
  if (handle == platform::invalid_file_handle) {
    error = platform::error_text(platform::last_error());
    return nullptr;
  }
  const std::int64_t size = platform::file_size(handle);
  void* data = nullptr;
  // mmap refuses a length of 0, so an empty file becomes a valid mapping with null data, which the
  // destructor must not unmap.
  if (size > 0) {
    data = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, handle, 0);
    if (data == MAP_FAILED) {
      // Fetched before close_file, which could overwrite the last error.
      error = platform::error_text(platform::last_error());
      platform::close_file(handle);
      return nullptr;
    }
  } else if (size < 0) {
    error = platform::error_text(platform::last_error());
    platform::close_file(handle);
    return nullptr;
  }
  // The view keeps the file alive; the descriptor is not needed any more.
  platform::close_file(handle);
  return std::shared_ptr<const PakMapping>(
      new PakMapping(static_cast<const std::uint8_t*>(data), static_cast<std::uint64_t>(size)));
}

PakMapping::~PakMapping() {
  if (mData != nullptr) munmap(const_cast<std::uint8_t*>(mData), static_cast<std::size_t>(mSize));
}

// mode[2] is read only after mode[1] proved to be a letter, so a short string is not overrun; "r+"
// is refused.
bool IsPakReadMode(const char* mode) {
  if (mode == nullptr || std::tolower(static_cast<unsigned char>(mode[0])) != 'r') return false;
  if (mode[1] == '\0') return true;
  const int second = std::tolower(static_cast<unsigned char>(mode[1]));
  return (second == 'b' || second == 't') && mode[2] == '\0';
}

// Reduces the mode to what fopen knows: "Rt" becomes "r" in text mode, "rb" stays "rb" in binary
// mode. The caller owns the returned object.
PakFile* PakFile::OpenOnDisk(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  // fopen here knows neither upper-case letters nor 't'.
  std::string host_mode;
  bool text = true;
  for (const char* p = mode; *p != '\0'; ++p) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (c == 'r' || c == 'w' || c == 'a' || c == '+') host_mode += c;
    if (c == 'b') {
      host_mode += c;
      text = false;
    }
  }
  if (host_mode.empty() || (host_mode[0] != 'r' && host_mode[0] != 'w' && host_mode[0] != 'a')) {
    nurax::platform::set_last_error(EINVAL);
    return nullptr;
  }
  // Both ways below open the file so that child processes do not inherit it.
  const std::string path = nurax::platform::host_path(name);
  std::FILE* file = nullptr;
  if (host_mode == "r" || host_mode == "rb") {
    // Readers take regular files only: a FIFO or device named like a data
    // file is refused at once instead of blocking or never ending.
    const nurax::platform::FileHandle handle = nurax::platform::open_regular_file(path);
    if (handle == nurax::platform::invalid_file_handle) return nullptr;
    file = ::fdopen(handle, "r");
    if (file == nullptr) nurax::platform::close_file(handle);
  } else {
    // Through the save set's gate: a write there that cannot be passed over
    // as done is refused.
    file = nurax::platform::open_file_stream(path, host_mode);
  }
  if (file == nullptr) return nullptr;
  return new PakFile(file, text);
}

PakFile::~PakFile() { CloseFile(); }

int PakFile::CloseFile() {
  if (mFile == nullptr) return 0;
  const int result = std::fclose(mFile);
  // Makes a second close, such as the destructor's, do nothing.
  mFile = nullptr;
  return result;
}

// For an archive file the target is clamped instead of refused: with size 100, SEEK_END and +10
// give 100 and the result is 0. An unknown origin keeps the position.
int PakFile::Seek(std::int32_t offset, int origin) {
  if (!mEntry) return mFile != nullptr ? std::fseek(mFile, offset, origin) : -1;
  std::int64_t pos = mPos;
  if (origin == SEEK_SET) pos = offset;
  if (origin == SEEK_CUR) pos += offset;
  if (origin == SEEK_END) pos = std::int64_t{mEntry->mSize} + offset;
  mPos = static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, 0, mEntry->mSize));
  return 0;
}

std::int32_t PakFile::Tell() const {
  if (!mEntry) return mFile != nullptr ? static_cast<std::int32_t>(std::ftell(mFile)) : -1;
  return mPos;
}

std::int32_t PakFile::Read(void* destination, std::int32_t element_size, std::int32_t count) {
  if (element_size <= 0 || count <= 0) return 0;
  if (!mEntry) {
    if (mFile == nullptr) return 0;
    return static_cast<std::int32_t>(
        std::fread(destination, static_cast<std::size_t>(element_size), static_cast<std::size_t>(count), mFile));
  }
  // With size 10, position 4, element size 4 and count 2, wanted is 8 and n is 6: six bytes are
  // copied, the position becomes 10 and 1 is returned.
  const std::int64_t wanted = std::int64_t{element_size} * count;
  const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(mEntry->mSize - mPos, wanted));
  const std::uint8_t* from = mEntry->mMapping->data() + mEntry->mStart + mPos;
  auto* to = static_cast<std::uint8_t*>(destination);
  for (std::int32_t i = 0; i < n; ++i) to[i] = from[i] ^ pak_scramble_byte;
  mPos += n;
  return n / element_size;
}

int PakFile::DiskGetC() {
  // A file is used by one thread at a time: the stream lock is not needed.
  int c = getc_unlocked(mFile);
  while (mTextMode && c == '\r') c = getc_unlocked(mFile);
  return c;
}

// Archive entries drop carriage returns whatever the mode; disk files do so in DiskGetC and just
// in text mode.
int PakFile::GetC() {
  if (!mEntry) return mFile != nullptr ? DiskGetC() : pak_eof;
  const std::uint8_t* data = mEntry->mMapping->data() + mEntry->mStart;
  while (mPos < mEntry->mSize) {
    const int c = data[mPos++] ^ pak_scramble_byte;
    if (c != '\r') return c;
  }
  return pak_eof;
}

// Reads 16-bit units with the low byte first: 41 00 gives 0x41. A single byte left over counts as
// the end.
int PakFile::GetWC() {
  for (;;) {
    std::uint8_t bytes[2];
    int unit;
    if (mEntry) {
      if (mEntry->mSize - mPos < 2) return pak_weof;
      Read(bytes, 1, 2);
    } else {
      // Two raw bytes: the C library's fgetwc would decode a multi-byte locale.
      if (mFile == nullptr || std::fread(bytes, 1, 2, mFile) != 2) return pak_weof;
    }
    unit = bytes[0] | (bytes[1] << 8);
    if (unit != '\r' || (!mEntry && !mTextMode)) return unit;
  }
}

int PakFile::UnGetC(int c) {
  if (!mEntry) return mFile != nullptr ? std::ungetc(c, mFile) : pak_eof;
  // Steps back one byte and does not store c: the next read sees the archive's own byte again.
  if (mPos > 0) --mPos;
  return c;
}

char* PakFile::GetS(char* buffer, std::int32_t size) {
  if (buffer == nullptr || size <= 0) return nullptr;
  if (!mEntry && !mTextMode) {
    return mFile != nullptr ? std::fgets(buffer, size, mFile) : nullptr;
  }
  std::int32_t stored = 0;
  // One byte is kept for the terminator: with size 4, "abcdef" comes out as "abc", then "def".
  while (stored < size - 1) {
    const int c = GetC();
    if (c == pak_eof) break;
    buffer[stored++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[stored] = '\0';
  return stored == 0 && Eof() ? nullptr : buffer;
}

// An archive file is at its end as soon as the last byte is consumed, a disk file only after a
// read has tried to go past it.
int PakFile::Eof() const {
  if (!mEntry) return mFile != nullptr ? std::feof(mFile) : 1;
  return mPos >= mEntry->mSize ? 1 : 0;
}

}  // namespace Lark
