// The file-system interface of the pak layer: whatever reads data files goes
// through it, so a file comes from the archive when the archive holds it and
// from the disk otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "pak/pak_format.h"

namespace Lark {

class PakFile;
struct PakSearch;

// One result of a search, archive entry or disk entry alike.
struct PakFindData {
  std::uint32_t attributes = 0;
  PakFileTime creation_time;
  PakFileTime last_access_time;
  PakFileTime last_write_time;
  std::uint32_t size_high = 0;
  std::uint32_t size_low = 0;
  std::string file_name;
};

class PakInterfaceBase {
 public:
  virtual ~PakInterfaceBase() = default;

  virtual PakFile* FOpen(const char* name, const char* mode) = 0;
  virtual int FClose(PakFile* file) = 0;
  virtual int FSeek(PakFile* file, std::int32_t offset, int origin) = 0;
  virtual std::int32_t FTell(PakFile* file) = 0;
  virtual std::int32_t FRead(void* destination, std::int32_t element_size, std::int32_t count, PakFile* file) = 0;
  virtual int FGetC(PakFile* file) = 0;
  virtual int FGetWC(PakFile* file) = 0;
  virtual int UnGetC(int c, PakFile* file) = 0;
  virtual char* FGetS(char* buffer, std::int32_t size, PakFile* file) = 0;
  virtual int FEof(PakFile* file) = 0;
  virtual bool FileExists(const char* name) = 0;
  virtual bool IsInPak(const char* name) = 0;
  virtual bool HasPath(const std::string& path) = 0;
  // A search handle, or null when nothing matched.
  virtual PakSearch* FindFirstFile(const char* pattern, PakFindData* data) = 0;
  virtual bool FindNextFile(PakSearch* search, PakFindData* data) = 0;
  virtual bool FindClose(PakSearch* search) = 0;
};

}  // namespace Lark
