// Searches over the archive's directory and then the disk.
#include <sys/stat.h>

#include <memory>

#include "pak/pak_interface.h"
#include "platform/file_system.h"

namespace Lark {

namespace {

void FillFromDisk(const PakSearch& search, const nurax::platform::DirectoryEntry& entry, PakFindData& data) {
  data = PakFindData{};
  data.file_name = entry.name;
  const bool folder = (entry.attributes & nurax::platform::attribute_directory) != 0;
  data.attributes = folder ? pak_attribute_directory : pak_attribute_normal;
  struct stat info {};
  // When stat fails the entry is still reported, with its size and times left at their defaults.
  if (stat(nurax::platform::host_path(search.mDiskFolder + entry.name).c_str(), &info) == 0) {
    const PakFileTime time =
        PakFileTime::FromUnixNanoseconds(std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec);
    data.creation_time = data.last_access_time = data.last_write_time = time;
    if (!folder) {
      const auto size = static_cast<std::uint64_t>(info.st_size);
      // A file of 5000000000 bytes gives low 705032704 and high 1.
      data.size_low = static_cast<std::uint32_t>(size);
      data.size_high = static_cast<std::uint32_t>(size >> 32);
    }
  }
}

// Starts the disk's part of a search; false when the disk has no match.
bool StartDisk(PakSearch& search, PakFindData& data) {
  // Set before listing, so that a disk without matches is remembered too and later calls end the
  // search instead of listing again.
  search.mDiskStarted = true;
  const std::size_t separator = search.mPattern.find_last_of("\\/");
  search.mDiskFolder = separator == std::string::npos ? "" : search.mPattern.substr(0, separator + 1);
  search.mDiskEntries = nurax::platform::list_directory(search.mPattern);
  search.mDiskNext = 0;
  if (search.mDiskEntries.empty()) return false;
  FillFromDisk(search, search.mDiskEntries[search.mDiskNext++], data);
  return true;
}

}  // namespace

PakSearch* PakInterface::FindFirstOnDisk(const char* pattern, PakFindData* data) {
  if (pattern == nullptr || data == nullptr) return nullptr;
  auto search = std::make_unique<PakSearch>();
  search->mPattern = pattern;
  // The caller owns the released search until FindClose; without a match the unique_ptr frees it
  // here.
  return StartDisk(*search, *data) ? search.release() : nullptr;
}

bool PakInterface::FindNextOnDisk(PakSearch* search, PakFindData* data) {
  if (search == nullptr || data == nullptr) return false;
  if (!search->mDiskStarted) return StartDisk(*search, *data);
  if (search->mDiskNext >= search->mDiskEntries.size()) return false;
  FillFromDisk(*search, search->mDiskEntries[search->mDiskNext++], *data);
  return true;
}

bool PakInterface::SearchArchive(PakSearch& search, PakFindData& data) const {
  auto it = mDirectory.begin();
  if (!search.mLastKey.empty()) {
    // Resumes after the last returned entry by its key, which AddPakFile may give a new entry but
    // never removes from the map.
    it = mDirectory.find(search.mLastKey);
    if (it == mDirectory.end()) return false;
    ++it;
  }
  const std::size_t star = search.mPattern.find('*');
  // A pattern without '*' gets nothing from the archive and is searched on the disk alone.
  if (star == std::string::npos) return false;
  // 'DATA\MAP*.LVL' splits into 'DATA\MAP' and '.LVL'. The key 'DATA\MAP01.LVL' leaves the rest
  // '01.LVL', which contains the suffix, and the reported name is 'MAP' plus that rest.
  const std::string prefix = search.mPattern.substr(0, star);
  const std::string suffix = search.mPattern.substr(star + 1);
  for (; it != mDirectory.end(); ++it) {
    const std::string& key = it->first;
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = key.substr(prefix.size());
    bool folder = false;
    const std::size_t separator = rest.find('\\');
    // An entry deeper down stands for its folder: under 'DATA\*' the key 'DATA\MAPS\TOWN.LVL'
    // yields 'MAPS' once, and mFolders holds back the folder's other entries.
    if (separator != std::string::npos) {
      rest.erase(separator);
      if (search.mFolders.count(rest) != 0) continue;
      search.mFolders.insert(rest);
      folder = true;
    }
    if (rest.empty()) continue;
    // The suffix counts wherever it occurs in the rest, not only at its end; an empty suffix or
    // '.*' accepts whatever follows the prefix.
    if (!suffix.empty() && suffix != ".*" && rest.find(suffix) == std::string::npos) continue;

    const PakEntry& entry = *it->second;
    data = PakFindData{};
    data.attributes = folder ? pak_attribute_directory : 0;
    // A folder is known only through its entries, so it shows the time and size of the first one
    // met under it.
    data.creation_time = data.last_access_time = data.last_write_time = entry.mTime;
    data.size_low = static_cast<std::uint32_t>(entry.mSize);
    const std::size_t name_start = prefix.rfind('\\');
    data.file_name = prefix.substr(name_start == std::string::npos ? 0 : name_start + 1) + rest;
    search.mLastKey = key;
    return true;
  }
  return false;
}

PakSearch* PakInterface::FindFirstFile(const char* pattern, PakFindData* data) {
  if (pattern == nullptr || data == nullptr) return nullptr;
  auto search = std::make_unique<PakSearch>();
  search->mPattern = NormalizeName(pattern);
  if (SearchArchive(*search, *data) || StartDisk(*search, *data)) return search.release();
  return nullptr;
}

bool PakInterface::FindNextFile(PakSearch* search, PakFindData* data) {
  if (search == nullptr || data == nullptr) return false;
  // Once the disk's part has begun the archive is not asked again. Names the archive returned are
  // not filtered from the disk's results, so a caller can see one twice.
  if (search->mDiskStarted) return FindNextOnDisk(search, data);
  return SearchArchive(*search, *data) || StartDisk(*search, *data);
}

bool PakInterface::FindClose(PakSearch* search) {
  delete search;
  return true;
}

}  // namespace Lark
