// The exported functions of a music back end by name, as the music
// interfaces look them up (the stand-in for a library's export table).
#pragma once

#include <cstring>
#include <span>

namespace nurax::platform {

struct EntryPoint {
  const char* name;
  void* address;
};

template <typename F>
void* address_of(F* function) {
  return reinterpret_cast<void*>(function);
}

// The address listed under the name; null when the table has no such entry.
inline void* find_entry_point(std::span<const EntryPoint> table, const char* name) {
  for (const EntryPoint& entry : table) {
    if (std::strcmp(entry.name, name) == 0) return entry.address;
  }
  return nullptr;
}

}  // namespace nurax::platform
