// The bytes of a sound file as the WAV and AU readers take them: a file of
// the archive or the disk, or bytes already in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/graphics/image_files/pak_read_file.h"

namespace Lark {

class SoundByteSource {
 public:
  SoundByteSource() = default;
  SoundByteSource(const SoundByteSource&) = delete;
  SoundByteSource& operator=(const SoundByteSource&) = delete;
  virtual ~SoundByteSource() = default;

  // Up to count bytes; the number read.
  virtual std::uint32_t Read(void* destination, std::uint32_t count) = 0;
  // False past the end.
  virtual bool Seek(std::uint32_t position) = 0;
  virtual std::uint32_t Tell() = 0;
  virtual std::uint32_t Size() const = 0;
};

// A file opened for reading through the pak-aware file functions.
class PakSoundFile : public SoundByteSource {
 public:
  // Open() tells whether the file opened.
  explicit PakSoundFile(const std::string& path);
  bool Open() const { return mFile.IsOpen(); }

  std::uint32_t Read(void* destination, std::uint32_t count) override;
  bool Seek(std::uint32_t position) override;
  std::uint32_t Tell() override;
  std::uint32_t Size() const override { return mSize; }

 private:
  ImageLib::PakReadFile mFile;
  std::uint32_t mSize = 0;
};

class MemorySoundBytes : public SoundByteSource {
 public:
  explicit MemorySoundBytes(std::string_view bytes) : mBytes(bytes) {}

  std::uint32_t Read(void* destination, std::uint32_t count) override;
  bool Seek(std::uint32_t position) override;
  std::uint32_t Tell() override { return mPosition; }
  std::uint32_t Size() const override { return static_cast<std::uint32_t>(mBytes.size()); }

 private:
  std::string_view mBytes;
  std::uint32_t mPosition = 0;
};

}  // namespace Lark
