/*
 * Answers the registry calls by turning handles into key paths and passing the work to the
 * process-wide store. A handle points to a RegistryKey, which holds only a root number and a path,
 * so it keeps no data of its own and two handles to one key see the same values. Calls that open
 * or create a key join the sub-key to the handle's path, ask the store and register a new handle,
 * which lives until RegCloseKey. Calls on values check the handle, pass its root and path on and
 * turn the store's answer into a result code.
 */
#include "platform/registry/registry.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "platform/registry/registry_store.h"

namespace nurax::platform {

struct RegistryKey {
  std::uint32_t root;
  std::string path;
};

namespace {

// The two roots have an empty path and are told apart by their number, 0 or 1. They are static
// objects and are not listed in g_handles.
RegistryKey g_current_user{0, {}};
RegistryKey g_local_machine{1, {}};

// Handles given out and not yet closed, so a stale or foreign handle is
// refused instead of read.
std::mutex g_handles_mutex;
std::set<const RegistryKey*> g_handles;

// Compares the pointer without reading through it, so a null or closed handle can be asked about.
// Callers must do this before they touch key->root or key->path.
bool valid(HKEY key) {
  if (key == &g_current_user || key == &g_local_machine) return true;
  std::lock_guard lock(g_handles_mutex);
  return g_handles.count(key) != 0;
}

// A null or empty sub_key names the key itself. Path "A" with "B\C" gives "A\B\C"; under a root,
// whose path is empty, "B\C" stays as it is, with no separator in front.
std::string join(HKEY key, const char* sub_key) {
  std::string path = key->path;
  if (sub_key != nullptr && sub_key[0] != '\0') {
    if (!path.empty()) path += '\\';
    path += sub_key;
  }
  return path;
}

// The caller owns the handle and gives it back through RegCloseKey, which finds it only because it
// is listed here.
HKEY new_handle(std::uint32_t root, std::string path) {
  auto* key = new RegistryKey{root, std::move(path)};
  std::lock_guard lock(g_handles_mutex);
  g_handles.insert(key);
  return key;
}

// A null name means the default value, which is stored under the empty name, the same one
// RegSetValueA and RegQueryValueA use.
const char* name_or_default(const char* value_name) { return value_name != nullptr ? value_name : ""; }

}  // namespace

const HKEY HKEY_CURRENT_USER = &g_current_user;
const HKEY HKEY_LOCAL_MACHINE = &g_local_machine;

std::int32_t RegOpenKeyExA(HKEY key, const char* sub_key, std::uint32_t, std::uint32_t, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!valid(key)) return ERROR_INVALID_HANDLE;
  std::string path = join(key, sub_key);
  // An empty path is a root itself, which opens even while the store holds no key below it.
  if (!path.empty() && !registry_store().key_exists(key->root, path)) return ERROR_FILE_NOT_FOUND;
  *result = new_handle(key->root, std::move(path));
  return ERROR_SUCCESS;
}

std::int32_t RegCreateKeyExA(HKEY key, const char* sub_key, std::uint32_t, const char*, std::uint32_t, std::uint32_t,
                             const void*, HKEY* result, std::uint32_t* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!valid(key)) return ERROR_INVALID_HANDLE;
  std::string path = join(key, sub_key);
  RegistryStore& store = registry_store();
  // Asked before creating, since afterwards the key would exist either way and the disposition
  // could not be told.
  const bool existed = store.key_exists(key->root, path);
  if (!existed && !store.create_key(key->root, path)) return ERROR_WRITE_FAULT;
  if (disposition != nullptr) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = new_handle(key->root, std::move(path));
  return ERROR_SUCCESS;
}

std::int32_t RegCloseKey(HKEY key) {
  if (key == &g_current_user || key == &g_local_machine) return ERROR_SUCCESS;
  {
    std::lock_guard lock(g_handles_mutex);
    // Taking the handle out of the set under the lock decides who may delete it: when two threads
    // close the same handle, one erases it and the other gets ERROR_INVALID_HANDLE.
    if (g_handles.erase(key) == 0) return ERROR_INVALID_HANDLE;
  }
  delete key;
  return ERROR_SUCCESS;
}

std::int32_t RegSetValueExA(HKEY key, const char* value_name, std::uint32_t, std::uint32_t type,
                            const std::uint8_t* data, std::uint32_t size) {
  if (!valid(key)) return ERROR_INVALID_HANDLE;
  // Null data with size 0 is accepted and stores an empty value.
  if (data == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
  RegistryValue value{type, {}};
  if (size != 0) value.data.assign(data, data + size);
  return registry_store().set(key->root, key->path, name_or_default(value_name), std::move(value)) ? ERROR_SUCCESS
                                                                                                   : ERROR_WRITE_FAULT;
}

std::int32_t RegQueryValueExA(HKEY key, const char* value_name, std::uint32_t*, std::uint32_t* type, std::uint8_t* data,
                              std::uint32_t* size) {
  if (!valid(key)) return ERROR_INVALID_HANDLE;
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  // The store hands back a copy, so the sizes and bytes used below cannot change under another
  // thread's write.
  const auto value = registry_store().get(key->root, key->path, name_or_default(value_name));
  if (!value) return ERROR_FILE_NOT_FOUND;
  if (type != nullptr) *type = value->type;
  const auto needed = static_cast<std::uint32_t>(value->data.size());
  // Without a size the call has told whether the value exists and, if asked, its type.
  if (size == nullptr) return ERROR_SUCCESS;
  if (data == nullptr) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  // The buffer is left untouched here: a 10 byte value read with *size at 4 sets *size to 10, and
  // the caller can retry with that much room.
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  // An empty value may have a null data pointer, which memcpy must not be given. The size reported
  // below is that of the stored bytes and does not count a zero added after them.
  if (needed != 0) std::memcpy(data, value->data.data(), needed);
  // Texts stored without their zero still read as terminated when there is room.
  if (value->type == REG_SZ && *size > needed) data[needed] = 0;
  *size = needed;
  return ERROR_SUCCESS;
}

std::int32_t RegDeleteValueA(HKEY key, const char* value_name) {
  if (!valid(key)) return ERROR_INVALID_HANDLE;
  return registry_store().erase(key->root, key->path, name_or_default(value_name)) ? ERROR_SUCCESS
                                                                                   : ERROR_FILE_NOT_FOUND;
}

std::int32_t RegSetValueA(HKEY key, const char* sub_key, std::uint32_t type, const char* data, std::uint32_t) {
  if (!valid(key)) return ERROR_INVALID_HANDLE;
  if (type != REG_SZ || data == nullptr) return ERROR_INVALID_PARAMETER;
  // The length argument is ignored: the text up to its zero is stored, with the zero.
  RegistryValue value{REG_SZ, {}};
  value.data.assign(data, data + std::strlen(data) + 1);
  return registry_store().set(key->root, join(key, sub_key), "", std::move(value)) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

std::int32_t RegQueryValueA(HKEY key, const char* sub_key, char* data, std::int32_t* size) {
  if (!valid(key)) return ERROR_INVALID_HANDLE;
  const auto value = registry_store().get(key->root, join(key, sub_key), "");
  if (!value) return ERROR_FILE_NOT_FOUND;
  // A default value of another type cannot be given as text and is reported as if there were none.
  if (value->type != REG_SZ) return ERROR_FILE_NOT_FOUND;
  std::string text(value->data.begin(), value->data.end());
  text = text.c_str();  // up to the first zero
  // Counts the terminating zero: stored bytes a, b, 0, c read as "ab" and need 3.
  const auto needed = static_cast<std::int32_t>(text.size() + 1);
  if (size == nullptr) return data == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  if (data == nullptr || *size < needed) {
    const bool asked_only = data == nullptr;
    *size = needed;
    return asked_only ? ERROR_SUCCESS : ERROR_MORE_DATA;
  }
  std::memcpy(data, text.c_str(), static_cast<std::size_t>(needed));
  *size = needed;
  return ERROR_SUCCESS;
}

}  // namespace nurax::platform
