// The settings store behind the registry calls: typed values under key
// paths, kept per user in one file that is rewritten whole on every change,
// or once at the end of a batch of changes.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_steps.h"
#include "platform/stored_file_guard.h"

namespace nurax::platform {

// One stored value: its registry type and its bytes.
struct RegistryValue {
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  bool operator==(const RegistryValue&) const = default;
};

// Key and value names compare without regard to ASCII case, as the
// registry's do; the case of the first spelling is kept.
struct RegistryNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

class RegistryStore {
 public:
  // The store of the file (an empty path keeps it in memory only); nothing is
  // read until the first access. Null steps are the host's (tests inject
  // failing ones).
  explicit RegistryStore(std::string file_path, FileSteps* steps = nullptr);

  const std::string& file_path() const { return file_path_; }

  // Key paths are "<root>\<sub>\<sub>", '\' separated; empty parts and a
  // trailing separator are ignored. The root is a number (0 current user,
  // 1 local machine) so that both trees share the file.
  bool key_exists(std::uint32_t root, const std::string& path);
  // Creates the key and its parents; false when the file cannot be written.
  bool create_key(std::uint32_t root, const std::string& path);
  std::optional<RegistryValue> get(std::uint32_t root, const std::string& path, const std::string& name);
  // Creates the key when missing; false when the file cannot be written
  // (the value is then not kept either).
  bool set(std::uint32_t root, const std::string& path, const std::string& name, RegistryValue value);
  // False when the value does not exist or the file cannot be written.
  bool erase(std::uint32_t root, const std::string& path, const std::string& name);

  // While a batch is open (RegistryBatch) changes are kept in memory and
  // succeed; the end of the outermost batch writes them in one go, or
  // nothing when none changed the store. A batch whose write fails says so
  // and keeps its changes for the next write.
  void begin_batch();
  bool end_batch();

  // The error code of the last write of the file that failed (0 before
  // any), for the caller that tells the player.
  std::uint32_t last_write_error();

  // Encoding of the whole tree (exposed for tests of damaged files).
  using Values = std::map<std::string, RegistryValue, RegistryNameLess>;
  using Keys = std::map<std::string, Values, RegistryNameLess>;
  static std::string encode(const Keys& keys);
  // nullopt when the bytes are not a complete, intact store.
  static std::optional<Keys> decode(const std::string& bytes);
  // Appends the check value that closes an encoded store.
  static std::string seal(std::string body);

 private:
  void load_locked();
  bool save_locked(const Keys& keys);
  // Makes next the store's content, written now or at the end of the batch.
  bool change_locked(Keys next);
  static std::string normalise(std::uint32_t root, const std::string& path);

  std::string file_path_;
  FileSteps& steps_;
  std::mutex mutex_;
  bool loaded_ = false;
  Keys keys_;
  int batch_depth_ = 0;
  // Changes not yet in the file.
  bool unsaved_ = false;
  std::uint32_t write_error_ = 0;
  // A store file that is damaged or cannot be read is kept aside before the
  // first write replaces it, or is not replaced at all.
  StoredFileGuard guard_;
};

// The folder of the per-user store: $XDG_CONFIG_HOME/Tavrisk/Ostrel, else
// ~/.config/Tavrisk/Ostrel; empty when no home folder is known.
std::string registry_folder();

// The process-wide store the registry calls use; its file is
// registry_folder() + "/registry.dat" unless replaced.
RegistryStore& registry_store();
// Holds back the writes of a store while it lives: the changes made
// meanwhile reach the file together when the last batch ends. The store must
// outlive the batch.
class RegistryBatch {
 public:
  explicit RegistryBatch(RegistryStore& store = registry_store()) : store_(store) { store_.begin_batch(); }
  ~RegistryBatch() {
    // A failed write is logged by the store; a caller that tells the
    // player ends the batch itself.
    if (!ended_) static_cast<void>(store_.end_batch());
  }
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;

  // Ends the batch now: false when its write failed (last_write_error).
  [[nodiscard]] bool end() {
    ended_ = true;
    return store_.end_batch();
  }

 private:
  RegistryStore& store_;
  bool ended_ = false;
};

// Points the process-wide store at another file (tests, portable runs);
// null steps are the host's.
void set_registry_file(const std::string& file_path, FileSteps* steps = nullptr);

}  // namespace nurax::platform
