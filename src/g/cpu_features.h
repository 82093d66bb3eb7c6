// What the processor offers beyond the build's baseline, asked once at run
// time: code with wider vectors is compiled for them and chosen by this.
#pragma once

#include <vector>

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

// The widths vector loops are written in, narrowest first: each element by
// itself, four 32-bit lanes a step (SSE2), eight (AVX2).
enum class VectorForm { plain, sse2, avx2 };

// The widest form this processor runs; plain where the build has no vector
// loops.
inline VectorForm widest_vector_form() {
#ifdef NURAX_X86_VECTORS
  return cpu_has_avx2() ? VectorForm::avx2 : VectorForm::sse2;
#else
  return VectorForm::plain;
#endif
}

// The forms this processor runs, widest first; the last is plain.
inline std::vector<VectorForm> vector_forms_available() {
  std::vector<VectorForm> forms;
  for (auto form = static_cast<int>(widest_vector_form()); form >= 0; --form) {
    forms.push_back(static_cast<VectorForm>(form));
  }
  return forms;
}

// A table of loops written in each form; the vector ones are null where the
// build has none (this processor then runs only plain).
template <class Ops>
struct VectorFormTables {
  const Ops* plain;
  const Ops* sse2;
  const Ops* avx2;

  const Ops& of(VectorForm form) const {
    return form == VectorForm::avx2 ? *avx2 : form == VectorForm::sse2 ? *sse2 : *plain;
  }
  const Ops& widest() const { return of(widest_vector_form()); }
  // Those this processor runs, widest first.
  std::vector<const Ops*> available() const {
    std::vector<const Ops*> tables;
    for (const VectorForm form : vector_forms_available()) tables.push_back(&of(form));
    return tables;
  }
};

}  // namespace nurax::g
