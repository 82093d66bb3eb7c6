/*
 * Keeps the settings tree in memory as a sorted map from key path to values, and mirrors it in one
 * checksummed file. Reads and changes take the store's mutex and load the file on first use. A
 * change is made on a copy of the tree, which change_locked writes out before it takes the place
 * of the current one, so a failed write leaves memory as it was. While a batch is open the copy is
 * taken over at once and the write waits for the outermost end_batch. The methods ending in
 * _locked expect the caller to hold the mutex.
 */
#include "platform/registry/registry_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/secure_open.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"
#include "platform/whole_file.h"

namespace nurax::platform {
namespace {

// File layout, little-endian: magic, u32 version, u32 key count, then per
// key its path and u32 value count, per value its name, u32 type and data
// (texts and data as u32 length + bytes); last a u32 FNV-1a hash of all
// bytes before it, so a torn or damaged file is recognised.
constexpr char file_magic[8] = {'N', 'X', 'R', 'E', 'G', 'S', 'T', 'R'};
// decode accepts this number alone, so a file with another one is treated as damaged and starts
// empty. Raise it only together with a way to read the older layout.
constexpr std::uint32_t class_version = 1;

// Leaves bytes outside A to Z alone and does not depend on the locale, so the order of the maps is
// the same on every run.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::uint32_t fnv1a(const char* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) {
    // The cast keeps a negative char from being sign-extended into the upper bits, which would
    // change the hash between platforms. The multiplication wraps at 32 bits, as the hash needs.
    hash ^= static_cast<std::uint8_t>(data[i]);
    hash *= 16777619u;
  }
  return hash;
}

void put_u32(std::string& out, std::uint32_t v) {
  // Lowest byte first whatever the host's byte order: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put_bytes(std::string& out, const void* data, std::size_t size) {
  put_u32(out, static_cast<std::uint32_t>(size));
  out.append(static_cast<const char*>(data), size);
}

// Reads with a check of every size against the bytes that remain.
class Reader {
 public:
  // Borrows the bytes, which must outlive the reader.
  Reader(const char* data, std::size_t size) : data_(data), size_(size) {}
  bool u32(std::uint32_t& v) {
    // pos_ never passes size_, so this subtraction cannot wrap, while adding to pos_ before
    // comparing could.
    if (size_ - pos_ < 4) return false;
    v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(data_[pos_ + i])) << (8 * i);
    }
    pos_ += 4;
    return true;
  }
  bool bytes(std::string& out) {
    std::uint32_t n = 0;
    // The length is checked before anything is copied: a claimed 10 bytes with 6 left fails
    // without allocating. The length itself is consumed by then, so a caller must give up after a
    // failure.
    if (!u32(n) || size_ - pos_ < n) return false;
    out.assign(data_ + pos_, n);
    pos_ += n;
    return true;
  }
  std::size_t remaining() const { return size_ - pos_; }

 private:
  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

// Orders by lower-cased bytes, then by length, so "ab" comes before "ABC", and "Key" and "KEY" are
// one map entry since neither is less. Both maps and the prefix search in key_exists rest on this
// order.
bool RegistryNameLess::operator()(const std::string& a, const std::string& b) const {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char ca = ascii_lower(a[i]);
    const char cb = ascii_lower(b[i]);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
  }
  return a.size() < b.size();
}

RegistryStore::RegistryStore(std::string file_path, FileSteps* steps)
    : file_path_(std::move(file_path)), steps_(FileSteps::or_host(steps)) {}

// Gives the one form in which paths are looked up: root 0 with "A//B\" becomes "0\A\B", and an
// empty path becomes "0". Case is kept, as the map's comparison ignores it.
std::string RegistryStore::normalise(std::uint32_t root, const std::string& path) {
  std::string out = std::to_string(root);
  std::string part;
  auto flush = [&] {
    if (!part.empty()) out += '\\' + part;
    part.clear();
  };
  for (char c : path) {
    if (c == '\\' || c == '/') {
      flush();
    } else {
      part.push_back(c);
    }
  }
  // The last part has no separator after it to flush it.
  flush();
  return out;
}

// The order of the fields must match decode exactly. Each count goes before its items, since
// nothing in the file marks where a list ends.
std::string RegistryStore::encode(const Keys& keys) {
  std::string out(file_magic, sizeof file_magic);
  put_u32(out, class_version);
  put_u32(out, static_cast<std::uint32_t>(keys.size()));
  for (const auto& [path, values] : keys) {
    put_bytes(out, path.data(), path.size());
    put_u32(out, static_cast<std::uint32_t>(values.size()));
    for (const auto& [name, value] : values) {
      put_bytes(out, name.data(), name.size());
      put_u32(out, value.type);
      put_bytes(out, value.data.data(), value.data.size());
    }
  }
  return seal(std::move(out));
}

std::string RegistryStore::seal(std::string body) {
  // The hash is computed before put_u32 appends it, so it covers everything but itself.
  put_u32(body, fnv1a(body.data(), body.size()));
  return body;
}

std::optional<RegistryStore::Keys> RegistryStore::decode(const std::string& bytes) {
  // The smallest store is 20 bytes: 8 of magic, then version, key count and hash at 4 each.
  // Shorter input is refused first, so the subtractions below cannot wrap.
  if (bytes.size() < sizeof file_magic + 12 || std::memcmp(bytes.data(), file_magic, sizeof file_magic) != 0) {
    return std::nullopt;
  }
  const std::size_t body = bytes.size() - 4;
  Reader hash_reader(bytes.data() + body, 4);
  std::uint32_t stored_hash = 0;
  hash_reader.u32(stored_hash);
  if (stored_hash != fnv1a(bytes.data(), body)) return std::nullopt;

  // Ends before the hash, so those 4 bytes cannot be read as content.
  Reader in(bytes.data() + sizeof file_magic, body - sizeof file_magic);
  std::uint32_t version = 0;
  std::uint32_t key_count = 0;
  if (!in.u32(version) || version != class_version || !in.u32(key_count)) return std::nullopt;
  Keys keys;
  // Nothing is reserved from the counts: one that is too high simply fails at the first read past
  // the end.
  for (std::uint32_t k = 0; k < key_count; ++k) {
    std::string path;
    std::uint32_t value_count = 0;
    if (!in.bytes(path) || !in.u32(value_count)) return std::nullopt;
    // Makes the entry even when the key has no values, so empty keys survive a save and load.
    Values& values = keys[path];
    for (std::uint32_t v = 0; v < value_count; ++v) {
      std::string name;
      std::string data;
      RegistryValue value;
      if (!in.bytes(name) || !in.u32(value.type) || !in.bytes(data)) return std::nullopt;
      value.data.assign(data.begin(), data.end());
      values[name] = std::move(value);
    }
  }
  // Bytes left over mean the counts do not describe the content, so the whole file is refused.
  if (in.remaining() != 0) return std::nullopt;
  return keys;
}

void RegistryStore::load_locked() {
  if (loaded_) return;
  // Set before reading, so that a failed load is not tried again: the store then stays empty in
  // memory, and guard_ remembers what was found for the first save.
  loaded_ = true;
  if (file_path_.empty()) return;  // kept in memory only
  remove_stale_temporary_files(host_path(file_path_));
  std::string bytes;
  std::string error;
  const std::string aside = StoredFileGuard::damaged_path(file_path_);
  switch (read_whole_file(file_path_, max_stored_file_size, bytes, error, steps_)) {
    case WholeFile::absent:
      return;  // no store yet: empty
    case WholeFile::failed:
      guard_.set(StoredFileGuard::Found::unreadable);
      std::fprintf(stderr,
                   "registry: the settings store \"%s\" cannot be read (%s); it starts empty and is not replaced "
                   "unless it can be kept as \"%s\"\n",
                   file_path_.c_str(), error.c_str(), aside.c_str());
      return;
    case WholeFile::done:
      break;
  }
  if (auto keys = decode(bytes)) {
    keys_ = std::move(*keys);
    return;
  }
  // A damaged store is kept aside (not lost) before the first write and
  // replaced by an empty one.
  guard_.set(StoredFileGuard::Found::damaged);
  std::fprintf(stderr, "registry: the settings store \"%s\" is damaged; it starts empty and is kept as \"%s\"\n",
               file_path_.c_str(), aside.c_str());
}

// Takes the tree as an argument because change_locked saves one that is not yet in keys_. The
// guard comes first: if it refuses, the existing file is not replaced.
bool RegistryStore::save_locked(const Keys& keys) {
  if (file_path_.empty()) return true;  // kept in memory only (logged when the store was made)
  std::string error;
  std::string kept;
  if (!guard_.before_save(file_path_, error, kept, &steps_)) {
    // Fetched before the message is printed, since printing may itself change the system's error.
    write_error_ = last_error();
    std::fprintf(stderr, "registry: cannot write \"%s\": %s\n", file_path_.c_str(), error.c_str());
    return false;
  }
  if (!kept.empty()) {
    std::fprintf(stderr, "registry: the settings store \"%s\" was kept as \"%s\"\n", file_path_.c_str(), kept.c_str());
  }
  // A folder that cannot be made is the failure to tell: the write below
  // would only find the folder missing.
  if (const std::string folder = folder_of(file_path_); !folder.empty() && !make_private_folders(folder)) {
    write_error_ = last_error();
    std::fprintf(stderr, "registry: cannot make the folder of \"%s\"\n", file_path_.c_str());
    return false;
  }
  if (!replace_whole_file(file_path_, encode(keys), error, steps_, 0600)) {
    // The failing step left its error last.
    write_error_ = last_error();
    std::fprintf(stderr, "registry: cannot write \"%s\": %s\n", file_path_.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Outside a batch the write comes first and decides whether next is accepted. As next is a copy of
// the whole tree, it also carries changes left over from a batch whose write failed, which is why
// unsaved_ can be cleared.
bool RegistryStore::change_locked(Keys next) {
  if (batch_depth_ == 0) {
    if (!save_locked(next)) return false;
    unsaved_ = false;
  } else {
    unsaved_ = true;
  }
  keys_ = std::move(next);
  return true;
}

void RegistryStore::begin_batch() {
  std::lock_guard lock(mutex_);
  ++batch_depth_;
}

std::uint32_t RegistryStore::last_write_error() {
  std::lock_guard lock(mutex_);
  // A later successful write does not reset this, so it means something only right after a
  // failure.
  return write_error_;
}

bool RegistryStore::end_batch() {
  std::lock_guard lock(mutex_);
  // With two batches open, the first end takes the depth from 2 to 1 and returns true; the second
  // reaches 0 and writes. An end without a begin does nothing.
  if (batch_depth_ == 0 || --batch_depth_ > 0 || !unsaved_) return true;
  // The file is flushed before the batch ends: what it set outlives a crash
  // from here on.
  if (!save_locked(keys_)) return false;
  // Reached only after a successful write; otherwise the flag stays set and the next outermost end
  // tries again.
  unsaved_ = false;
  return true;
}

bool RegistryStore::key_exists(std::uint32_t root, const std::string& path) {
  std::lock_guard lock(mutex_);
  load_locked();
  const std::string key = normalise(root, path);
  if (keys_.count(key) != 0) return true;
  // A key also exists when it only has sub-keys: the first key at or after
  // "<key>\\" then starts with that text.
  const std::string prefix = key + '\\';
  // The separator in the prefix keeps siblings out: asked for "A" under root 0, the search for
  // "0\A\" can land on "0\a\b", which matches, but "0\AB" does not.
  const auto it = keys_.lower_bound(prefix);
  if (it == keys_.end() || it->first.size() < prefix.size()) return false;
  const std::string head = it->first.substr(0, prefix.size());
  // Neither being less is equality under the map's own order, so case is ignored here as well.
  return !RegistryNameLess()(head, prefix) && !RegistryNameLess()(prefix, head);
}

bool RegistryStore::create_key(std::uint32_t root, const std::string& path) {
  std::lock_guard lock(mutex_);
  load_locked();
  const std::string key = normalise(root, path);
  // Looks for an entry of its own, not key_exists, so a key known only through its sub-keys still
  // gets one. Parents get no entry; key_exists finds them through this key.
  if (keys_.count(key) != 0) return true;
  Keys next = keys_;
  // Indexing inserts the key with no values.
  next[key];
  return change_locked(std::move(next));
}

std::optional<RegistryValue> RegistryStore::get(std::uint32_t root, const std::string& path, const std::string& name) {
  std::lock_guard lock(mutex_);
  load_locked();
  const auto key = keys_.find(normalise(root, path));
  // A key that exists only through its sub-keys has no entry and so no values.
  if (key == keys_.end()) return std::nullopt;
  const auto value = key->second.find(name);
  if (value == key->second.end()) return std::nullopt;
  return value->second;
}

bool RegistryStore::set(std::uint32_t root, const std::string& path, const std::string& name, RegistryValue value) {
  std::lock_guard lock(mutex_);
  load_locked();
  const std::string key = normalise(root, path);
  // Writing a value it already holds leaves the file alone.
  if (const auto found = keys_.find(key); found != keys_.end()) {
    const auto held = found->second.find(name);
    // Type and bytes must both match; the same bytes under another type are written.
    if (held != found->second.end() && held->second == value) return true;
  }
  Keys next = keys_;
  // Where the key or name is already held in another case, the old spelling stays and only the
  // value is replaced.
  next[key][name] = std::move(value);
  return change_locked(std::move(next));
}

bool RegistryStore::erase(std::uint32_t root, const std::string& path, const std::string& name) {
  std::lock_guard lock(mutex_);
  load_locked();
  const std::string key = normalise(root, path);
  const auto it = keys_.find(key);
  if (it == keys_.end() || it->second.count(name) == 0) return false;
  Keys next = keys_;
  // The key itself stays, even when this was its last value.
  next[key].erase(name);
  return change_locked(std::move(next));
}

std::string registry_folder() { return user_config_folder(); }

namespace {
// Guards only the pointer to the store; the store's content has its own mutex.
std::mutex g_store_mutex;
std::unique_ptr<RegistryStore> g_store;
}  // namespace

RegistryStore& registry_store() {
  std::lock_guard lock(g_store_mutex);
  if (!g_store) {
    const std::string folder = registry_folder();
    if (folder.empty()) std::fprintf(stderr, "registry: no home folder is known; settings last for this run only\n");
    // An empty path makes a store that lives in memory only. Creating it reads no file, so the
    // lock is held briefly.
    g_store = std::make_unique<RegistryStore>(folder.empty() ? std::string() : folder + "/registry.dat");
  }
  return *g_store;
}

// Destroys the previous store, so references from registry_store() and open batches on it must be
// done with before this is called.
void set_registry_file(const std::string& file_path, FileSteps* steps) {
  std::lock_guard lock(g_store_mutex);
  g_store = std::make_unique<RegistryStore>(file_path, steps);
}

}  // namespace nurax::platform
