// The archive: pak files mapped whole, one directory over all of them.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "pak/pak_file.h"
#include "pak/pak_interface_base.h"
#include "platform/directory_listing.h"

namespace Lark {

// The state of one search: archive entries first, in key order, then the
// disk's results.
struct PakSearch {
  std::string mPattern;            // normalised when an archive takes part
  std::string mLastKey;            // of the last archive entry returned
  std::set<std::string> mFolders;  // folder names returned so far
  bool mDiskStarted = false;
  std::string mDiskFolder;  // the pattern's folder, with its separator
  std::vector<nurax::platform::DirectoryEntry> mDiskEntries;
  std::size_t mDiskNext = 0;
};

class PakInterface : public PakInterfaceBase {
 public:
  // The first archive of the process registers itself as the one that
  // GetPakInterface returns.
  PakInterface();
  ~PakInterface() override;
  PakInterface(const PakInterface&) = delete;
  PakInterface& operator=(const PakInterface&) = delete;

  // Maps a pak file and adds its entries; false (logged) when the file is
  // missing or not a valid archive, and then nothing of it is added.
  bool AddPakFile(const std::string& name);

  PakFile* FOpen(const char* name, const char* mode) override;
  int FClose(PakFile* file) override;
  int FSeek(PakFile* file, std::int32_t offset, int origin) override;
  std::int32_t FTell(PakFile* file) override;
  std::int32_t FRead(void* destination, std::int32_t element_size, std::int32_t count, PakFile* file) override;
  int FGetC(PakFile* file) override;
  int FGetWC(PakFile* file) override;
  int UnGetC(int c, PakFile* file) override;
  char* FGetS(char* buffer, std::int32_t size, PakFile* file) override;
  int FEof(PakFile* file) override;
  bool FileExists(const char* name) override;
  bool IsInPak(const char* name) override;
  // The name of an archive entry as it is stored (the lookup ignores case);
  // empty when the archive holds no such entry.
  std::string StoredName(const std::string& name) const;
  bool HasPath(const std::string& path) override;
  PakSearch* FindFirstFile(const char* pattern, PakFindData* data) override;
  bool FindNextFile(PakSearch* search, PakFindData* data) override;
  bool FindClose(PakSearch* search) override;

  // The lookup key of a name: separators folded to one '\', ".." applied,
  // letters upper-cased, a path inside current_folder made relative. Empty
  // when the result would exceed 255 characters (it then matches nothing).
  static std::string NormalizeName(const std::string& name, const std::string& current_folder);
  std::string NormalizeName(const std::string& name) const;

  // The disk's part of a search, also used when no archive is registered.
  static PakSearch* FindFirstOnDisk(const char* pattern, PakFindData* data);
  static bool FindNextOnDisk(PakSearch* search, PakFindData* data);

 private:
  std::shared_ptr<const PakEntry> Find(const std::string& key) const;
  bool SearchArchive(PakSearch& search, PakFindData& data) const;

  std::vector<std::shared_ptr<const PakMapping>> mMappings;
  std::map<std::string, std::shared_ptr<const PakEntry>> mDirectory;
};

}  // namespace Lark
