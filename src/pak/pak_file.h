// An open file of the pak layer: an entry of a mapped archive or a file on
// disk. Both kinds are read through the same operations, so a file keeps
// working whichever way it was opened.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "pak/pak_format.h"

namespace Lark {

// One pak file mapped whole and read-only for as long as anything uses it.
class PakMapping {
 public:
  // Maps the file at path; null (with the reason in error) on failure.
  static std::shared_ptr<const PakMapping> Map(const std::string& path, std::string& error);
  ~PakMapping();
  PakMapping(const PakMapping&) = delete;
  PakMapping& operator=(const PakMapping&) = delete;

  const std::uint8_t* data() const { return mData; }
  std::uint64_t size() const { return mSize; }

 private:
  PakMapping(const std::uint8_t* data, std::uint64_t size) : mData(data), mSize(size) {}

  const std::uint8_t* mData;
  std::uint64_t mSize;
};

// One file held by an archive; its data lies within the mapping (checked
// when the archive is added).
struct PakEntry {
  std::shared_ptr<const PakMapping> mMapping;
  std::string mName;  // as stored, not upper-cased
  PakFileTime mTime;
  std::int32_t mStart = 0;
  std::int32_t mSize = 0;
};

inline constexpr int pak_eof = -1;
inline constexpr int pak_weof = 0xFFFF;

class PakFile {
 public:
  explicit PakFile(std::shared_ptr<const PakEntry> entry) : mEntry(std::move(entry)) {}
  // Opens a file on disk with fopen-like modes ('\' separators and letter
  // case of the path are forgiven); null when it cannot be opened.
  static PakFile* OpenOnDisk(const char* name, const char* mode);
  ~PakFile();
  PakFile(const PakFile&) = delete;
  PakFile& operator=(const PakFile&) = delete;

  bool IsInArchive() const { return mEntry != nullptr; }
  const PakEntry* GetEntry() const { return mEntry.get(); }

  // Closes a disk file (fclose's result); 0 for an archive file.
  int CloseFile();
  int Seek(std::int32_t offset, int origin);
  std::int32_t Tell() const;
  // The number of whole elements read; a partial last element is copied.
  std::int32_t Read(void* destination, std::int32_t element_size, std::int32_t count);
  int GetC();
  int GetWC();
  int UnGetC(int c);
  char* GetS(char* buffer, std::int32_t size);
  int Eof() const;

 private:
  PakFile(std::FILE* file, bool text) : mFile(file), mTextMode(text) {}
  int DiskGetC();

  std::shared_ptr<const PakEntry> mEntry;  // null for a disk file
  std::int32_t mPos = 0;                   // archive files only
  std::FILE* mFile = nullptr;              // disk files only
  // Text reads of disk files skip carriage returns, as archive reads do, so
  // a file reads the same from either place.
  bool mTextMode = false;
};

// True for the read modes that the archive serves: "r", "rb", "rt" in any
// letter case.
bool IsPakReadMode(const char* mode);

}  // namespace Lark
