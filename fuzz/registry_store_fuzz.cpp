// The registry's settings store over arbitrary bytes: the store file as the
// store reads it. Whatever the bytes, nothing may crash or allocate beyond
// them; a store that decodes must encode into one that decodes the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/registry/registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using nurax::platform::RegistryStore;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto keys = RegistryStore::decode(bytes);
  if (!keys) return 0;
  const std::string encoded = RegistryStore::encode(*keys);
  const auto again = RegistryStore::decode(encoded);
  if (!again || *again != *keys || RegistryStore::encode(*again) != encoded) __builtin_trap();
  return 0;
}
