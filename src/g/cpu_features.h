// What the processor offers beyond the build's baseline, asked once at run
// time: code with wider vectors is compiled for them and chosen by this.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define NURAX_X86_VECTORS 1
#endif

namespace nurax::g {

// True where the processor runs AVX2 instructions.
inline bool cpu_has_avx2() {
#ifdef NURAX_X86_VECTORS
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace nurax::g
