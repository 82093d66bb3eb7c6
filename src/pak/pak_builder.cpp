/*
 * Collects entries in memory and turns them into one archive image. AddTree lists and reads files
 * and hands each to Add, the one place that checks names and total size; Build lays out what Add
 * accepted, and Write stores the result. Directory records and data blocks follow the same item
 * order, which readers rely on, since no record holds an offset.
 */
#include "pak/pak_builder.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pak/pak_directory.h"
#include "pak/replace_file.h"

namespace Lark {

namespace {

// Lowest byte first on every host: 258 becomes 02 01 00 00.
void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool ReadFile(const std::filesystem::path& path, std::string& data, PakFileTime& time, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read '" + path.string() + "'";
    return false;
  }
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read '" + path.string() + "'";
    return false;
  }
  struct stat info {};
  // A failed stat is no error; time then keeps the caller's value.
  if (stat(path.c_str(), &info) == 0) {
    time = PakFileTime::FromUnixNanoseconds(std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec);
  }
  return true;
}

}  // namespace

bool PakBuilder::Add(const std::string& name, std::string data, PakFileTime time) {
  std::string stored = name;
  std::replace(stored.begin(), stored.end(), '/', '\\');
  if (stored.size() > pak_max_name_length || !IsSafePakEntryName(stored)) return false;
  // Offsets are int32 in the reader; keep the directory's room in reserve.
  const std::uint64_t room = INT32_MAX - 65536;
  // The size is tested alone first so that the sum cannot wrap around.
  if (data.size() > room || mTotal + data.size() > room) return false;
  mTotal += data.size();
  mItems.push_back({std::move(stored), std::move(data), time});
  return true;
}

bool PakBuilder::AddTree(const std::string& root, const std::string& path, std::string& error,
                         const std::string& skip) {
  namespace fs = std::filesystem;
  const fs::path base = fs::path(root).lexically_normal();
  const fs::path start = (base / path).lexically_normal();
  std::error_code ec;
  std::vector<fs::path> files;
  if (fs::is_directory(start, ec)) {
    for (fs::recursive_directory_iterator it(start, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) {
      error = "cannot list '" + start.string() + "': " + ec.message();
      return false;
    }
  } else if (fs::is_regular_file(start, ec)) {
    files.push_back(start);
  } else {
    error = start.string() + " is neither a file nor a folder";
    return false;
  }
  // Listing order depends on the file system; sorting makes equal trees give equal entry order.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // Compares the files themselves, so another spelling of the path still matches.
    if (!skip.empty() && fs::equivalent(file, skip, ec)) continue;
    const std::string name = file.lexically_relative(base).generic_string();
    std::string data;
    PakFileTime time;
    if (!ReadFile(file, data, time, error)) return false;
    // Entries added before a failure stay in the builder.
    if (!Add(name, std::move(data), time)) {
      error = "cannot store '" + name + "' (name or size out of the format's range)";
      return false;
    }
  }
  return true;
}

// An entry with a name of 5 bytes and 10 bytes of data takes 1 + 1 + 5 + 12 = 19 bytes of
// directory; with the 8-byte header, the end byte and the data the archive has 38 bytes.
std::string PakBuilder::Build() const {
  std::string out;
  PutU32(out, pak_magic);
  PutU32(out, pak_version);
  for (const Item& item : mItems) {
    out += '\0';
    out += static_cast<char>(item.mName.size());
    out += item.mName;
    PutU32(out, static_cast<std::uint32_t>(item.mData.size()));
    PutU32(out, item.mTime.low);
    PutU32(out, item.mTime.high);
  }
  out += static_cast<char>(pak_end_of_directory);
  for (const Item& item : mItems) out += item.mData;
  // Last, so that header and directory are scrambled too.
  for (char& c : out) c = static_cast<char>(c ^ pak_scramble_byte);
  return out;
}

bool PakBuilder::Write(const std::string& path, std::string& error) const {
  // The archive is the game's data, readable by every user of the machine.
  return ReplaceFileContents(path, Build(), error, nullptr, 0666);
}

}  // namespace Lark
