/*
 * Keeps one sorted directory over the added pak files and answers opens and lookups from it.
 * AddPakFile maps a file, reads its directory and stores each accepted entry under an upper-case
 * key; NormalizeName brings a requested name into the same form, and Find joins the two. A name
 * that is not found, or a mode that is not a read mode, goes to the disk. The directory has no
 * lock, so pak files must be added before other threads look names up.
 */
#include "pak/pak_interface.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "pak/pak_directory.h"
#include "pak/pak_functions.h"
#include "pak/pak_log.h"
#include "platform/file_system.h"
#include "platform/folders.h"

namespace Lark {

// A const at namespace scope is private to its source file unless declared extern first, so
// pak_log.h must stay included here.
const nurax::LogChannel pak_error_log("pak", nurax::log_error_flag, 0);
const nurax::LogChannel pak_warning_log("pak", nurax::log_warning_flag, 0);

namespace {

constexpr std::size_t max_key_length = 255;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// toupper is undefined for most negative values, which a plain char above 127 can be; hence the
// cast.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), Upper);
  return text;
}

// The path without the extension of its last component.
std::string WithoutExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of("\\/");
  // A dot before the last separator belongs to a folder: 'V1.2\MAP' is returned whole, while
  // 'V1.2\MAP.LVL' loses '.LVL'.
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return path;
  return path.substr(0, dot);
}

// Whether text starts with prefix, ignoring case and the kind of separator.
bool StartsWithFolder(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char a = text[i];
    const char b = prefix[i];
    if (IsSeparator(a) && IsSeparator(b)) continue;
    if (Upper(a) != Upper(b)) return false;
  }
  return true;
}

// A drive-letter path, or an absolute path of this platform.
bool IsAbsoluteName(const std::string& name) {
  return (name.size() > 1 && name[1] == ':') || (!name.empty() && name[0] == '/');
}

}  // namespace

PakInterface::PakInterface() { RegisterPakInterface(this); }

PakInterface::~PakInterface() {
  // A slot left pointing at a deleted archive would send later calls into
  // freed memory.
  UnregisterPakInterface(this);
}

bool PakInterface::AddPakFile(const std::string& name) {
  std::string error;
  std::shared_ptr<const PakMapping> mapping = PakMapping::Map(name, error);
  if (!mapping) {
    pak_error_log.message() << "cannot open pak file '" << name << "': " << error;
    return false;
  }
  // Entries hold their offsets and sizes as int32, so a larger file could not be addressed.
  if (mapping->size() > static_cast<std::uint64_t>(INT32_MAX)) {
    pak_error_log.message() << "pak file '" << name << "' is too large";
    return false;
  }
  // This entry spans the whole file and serves twice: the directory is read through it, and it is
  // stored so that the pak file can itself be opened by its base name.
  auto whole = std::make_shared<PakEntry>();
  whole->mMapping = mapping;
  std::size_t base = name.find_last_of('/');
  base = base == std::string::npos ? 0 : base + 1;
  const std::size_t backslash = name.find_last_of('\\');
  if (backslash != std::string::npos && backslash + 1 > base) base = backslash + 1;
  whole->mName = name.substr(base);
  whole->mSize = static_cast<std::int32_t>(mapping->size());

  PakDirectory directory;
  PakFile header(whole);
  if (!ReadPakDirectory(header, mapping->size(), directory, error)) {
    pak_error_log.message() << "'" << name << "' is not a valid pak file: " << error;
    return false;
  }

  // Nothing is stored before this point, so a file that fails a check leaves the archive as it
  // was.
  mMappings.push_back(mapping);
  // Assignment replaces an entry with the same key, so the pak file added last wins.
  mDirectory[UpperCase(whole->mName)] = whole;
  for (PakDirectoryRecord& record : directory.mRecords) {
    if (!IsSafePakEntryName(record.mName)) {
      pak_warning_log.message() << "pak file '" << name << "': entry '" << record.mName
                                << "' ignored: its name leaves the data folder";
      continue;
    }
    auto entry = std::make_shared<PakEntry>();
    entry->mMapping = mapping;
    entry->mTime = record.mTime;
    entry->mStart = static_cast<std::int32_t>(directory.mDataOffset + record.mStart);
    entry->mSize = static_cast<std::int32_t>(record.mSize);
    // Only the case changes here, whereas NormalizeName also folds separators: a record is found
    // only if its name has single '\' separators by now. The key must be taken before the name is
    // moved out.
    const std::string key = UpperCase(record.mName);
    entry->mName = std::move(record.mName);
    mDirectory[key] = std::move(entry);
  }
  return true;
}

std::string PakInterface::NormalizeName(const std::string& name, const std::string& current_folder) {
  std::size_t i = 0;
  if (IsAbsoluteName(name) && !current_folder.empty()) {
    std::string prefix = current_folder.substr(0, max_key_length);
    // The closing separator keeps '/opt/game2/a' from counting as inside '/opt/game'. For
    // '/opt/game/data/a.txt' the prefix is 10 characters long and the key becomes 'DATA\A.TXT'.
    if (!IsSeparator(prefix.back())) prefix += '\\';
    if (StartsWithFolder(name, prefix)) i = prefix.size();
  }
  std::string out;
  out.reserve(name.size() - i);
  for (; i < name.size(); ++i) {
    const char c = name[i];
    if (IsSeparator(c)) {
      if (out.empty() || out.back() != '\\') out += '\\';
      continue;
    }
    // A '..' after a separator drops the last folder already written: 'data//maps/../Fonts/a.ttf'
    // has reached 'DATA\MAPS\', goes back to 'DATA\' and ends as 'DATA\FONTS\A.TTF'. At the very
    // start of a name the dots are copied as they are.
    if (c == '.' && i > 0 && IsSeparator(name[i - 1]) && i + 1 < name.size() && name[i + 1] == '.') {
      if (!out.empty()) {
        out.pop_back();
        const std::size_t previous = out.rfind('\\');
        out.erase(previous == std::string::npos ? 0 : previous + 1);
      }
      ++i;
      while (i + 1 < name.size() && IsSeparator(name[i + 1])) ++i;
      continue;
    }
    out += Upper(c);
  }
  return out.size() > max_key_length ? std::string() : out;
}

std::string PakInterface::NormalizeName(const std::string& name) const {
  // Only an absolute name needs the current folder.
  return NormalizeName(name, IsAbsoluteName(name) ? nurax::platform::current_folder() : std::string());
}

std::shared_ptr<const PakEntry> PakInterface::Find(const std::string& key) const {
  // NormalizeName gives an empty key for an over-long name; FOpen then tries the disk.
  if (key.empty()) return nullptr;
  const auto found = mDirectory.find(key);
  return found == mDirectory.end() ? nullptr : found->second;
}

PakFile* PakInterface::FOpen(const char* name, const char* mode) {
  if (name == nullptr) return nullptr;
  if (IsPakReadMode(mode)) {
    if (std::shared_ptr<const PakEntry> entry = Find(NormalizeName(name))) {
      return new PakFile(std::move(entry));
    }
  }
  // The disk gets the name as the caller wrote it, not the upper-cased key.
  return PakFile::OpenOnDisk(name, mode);
}

int PakInterface::FClose(PakFile* file) {
  if (file == nullptr) return pak_eof;
  const int result = file->CloseFile();
  delete file;
  return result;
}

int PakInterface::FSeek(PakFile* file, std::int32_t offset, int origin) { return file->Seek(offset, origin); }

std::int32_t PakInterface::FTell(PakFile* file) { return file->Tell(); }

std::int32_t PakInterface::FRead(void* destination, std::int32_t element_size, std::int32_t count, PakFile* file) {
  return file->Read(destination, element_size, count);
}

int PakInterface::FGetC(PakFile* file) { return file->GetC(); }
int PakInterface::FGetWC(PakFile* file) { return file->GetWC(); }
int PakInterface::UnGetC(int c, PakFile* file) { return file->UnGetC(c); }

char* PakInterface::FGetS(char* buffer, std::int32_t size, PakFile* file) { return file->GetS(buffer, size); }

int PakInterface::FEof(PakFile* file) { return file->Eof(); }

bool PakInterface::FileExists(const char* name) {
  if (name == nullptr) return false;
  return IsInPak(name) || nurax::platform::path_status(nurax::platform::host_path(name)).exists;
}

bool PakInterface::IsInPak(const char* name) { return name != nullptr && Find(NormalizeName(name)) != nullptr; }

std::string PakInterface::StoredName(const std::string& name) const {
  const std::shared_ptr<const PakEntry> entry = Find(NormalizeName(name));
  return entry != nullptr ? entry->mName : std::string();
}

bool PakInterface::HasPath(const std::string& path) {
  const std::string key = NormalizeName(WithoutExtension(path));
  if (key.empty()) return false;
  // Keys are sorted, so the first one not below 'MAPS\TOWN' is tried: 'MAPS\TOWN.LVL' without its
  // extension equals the key, whatever extension the caller asked for.
  const auto found = mDirectory.lower_bound(key);
  return found != mDirectory.end() && WithoutExtension(found->first) == key;
}

}  // namespace Lark
