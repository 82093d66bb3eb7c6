// Parameters of one frame from its DWARF description: their types as
// TypeDescriptions and where their values lie.
#pragma once

#include <elfutils/libdw.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/crash/call_stack.h"

namespace nurax {

// One frame as the unwinder left it: the registers it could recover (bit n
// of `known` for DWARF register n) and the frame's canonical frame address
// (the caller's stack pointer; 0 when unknown).
struct FrameRegisters {
  CallStackRegisters value{};
  std::uint32_t known = 0;
  std::uint64_t cfa = 0;
};

// The type as a report describes it: the description without the
// parameter's name, the tag, the base-type code and byte size. Empty for
// types it does not describe (arrays, enums, functions, ...).
struct DescribedType {
  TypeDescription description;
  std::uint32_t symbol_tag = symbol_tag_other;
  std::uint32_t base_type = base_no_type;
  std::uint32_t base_size = 0;
};
std::optional<DescribedType> describe_type(Dwarf_Die* type, const TypeAbbreviations& abbreviations);

// The parameters of the function `scope` (a subprogram DIE) at the
// module-relative address `pc`, with their values read. `bias` is the
// module's load bias. Register values are read from `frame`, which must
// outlive nothing beyond this call.
std::vector<TypeAndValue> frame_parameters(Dwarf_Die* scope, Dwarf_Addr pc, Dwarf_Addr bias,
                                           const FrameRegisters& frame, const TypeAbbreviations& abbreviations);

}  // namespace nurax
