// Counts the program's heap allocations: a counted driver includes this in
// its one source file (it replaces the global operator new and delete).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace nurax::bench {

inline std::atomic<long long> allocations{0};

}  // namespace nurax::bench

void* operator new(std::size_t size) {
  nurax::bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
