/*
 * Turns the DWARF entries of a function's parameters into typed values for a report.
 * frame_parameters first finds the function's frame base; then, for each parameter, describe_type
 * works out the type and locate picks the location expression valid at pc, which evaluate runs
 * against the frame's recovered registers. The outcome is an address in this process or a text
 * shown in place of the value. Register contents and computed values get addresses too, in the
 * frame's copy and in a scratch word, so one reading path serves them all.
 */
#include "foundation/crash/call_stack_dwarf.h"

#include <dwarf.h>

#include <cstdlib>
#include <string>

#include "foundation/crash/crash_memory.h"

namespace nurax {

namespace {

const char* const optimized_out = "<optimized out>";
// For expressions evaluate cannot work out: a register that was not recovered, a failed read or an
// operation outside its set.
const char* const unknown_location = "<unknown location>";

// The integrating lookup also follows abstract origins and specifications, because a concrete copy
// of a function may keep its parameters' types and names only there. Null means that no type was
// found, which describe_type takes for void.
Dwarf_Die* type_of(Dwarf_Die* die, Dwarf_Die* out) {
  Dwarf_Attribute attribute;
  if (dwarf_attr_integrate(die, DW_AT_type, &attribute) == nullptr) return nullptr;
  return dwarf_formref_die(&attribute, out);
}

std::string name_of(Dwarf_Die* die) {
  Dwarf_Attribute attribute;
  const char* name = nullptr;
  if (dwarf_attr_integrate(die, DW_AT_name, &attribute) != nullptr) name = dwarf_formstring(&attribute);
  return name != nullptr ? name : "";
}

// The type's name with the namespaces and classes it is declared in.
std::string qualified_name(Dwarf_Die* die) {
  std::string name = name_of(die);
  Dwarf_Die* scopes = nullptr;
  const int count = dwarf_getscopes_die(die, &scopes);
  // The scope list starts with the entry itself and goes outwards, so index 0 is skipped. For C in
  // B in A the name grows from C to B::C to A::B::C.
  for (int i = 1; i < count; ++i) {
    const int tag = dwarf_tag(&scopes[i]);
    if (tag == DW_TAG_namespace) {
      const std::string outer = name_of(&scopes[i]);
      name = (outer.empty() ? "(anonymous namespace)" : outer) + "::" + name;
    } else if (tag == DW_TAG_structure_type || tag == DW_TAG_class_type || tag == DW_TAG_union_type) {
      name = name_of(&scopes[i]) + "::" + name;
    }
  }
  // libdw leaves this array to the caller to free. On failure the count is not positive and the
  // pointer is still null, which free accepts.
  std::free(scopes);
  return name;
}

// The encoding alone does not tell int from long, so the name decides: "long unsigned int" with
// DW_ATE_unsigned gives base_ulong.
std::uint32_t base_type_code(Dwarf_Die* die, std::uint32_t size) {
  Dwarf_Attribute attribute;
  Dwarf_Word encoding = 0;
  if (dwarf_attr(die, DW_AT_encoding, &attribute) == nullptr || dwarf_formudata(&attribute, &encoding) != 0) {
    return base_unknown;
  }
  const std::string name = name_of(die);
  const bool is_long = name.find("long") != std::string::npos;
  switch (encoding) {
    case DW_ATE_boolean:
      return base_bool;
    case DW_ATE_float:
      return base_float;
    case DW_ATE_complex_float:
      return base_complex;
    case DW_ATE_UTF:
      // char8_t is the one-byte case; char16_t and char32_t count as wide characters.
      return size == 1 ? base_char : base_wchar;
    case DW_ATE_signed_char:
    case DW_ATE_unsigned_char:
      // Plain char may be signed or unsigned depending on the target, hence the test by name.
      // "signed char" and "unsigned char" are reported as integers.
      return name == "char" ? base_char : encoding == DW_ATE_signed_char ? base_int : base_uint;
    case DW_ATE_signed:
      return name == "wchar_t" ? base_wchar : is_long ? base_long : base_int;
    case DW_ATE_unsigned:
      return is_long ? base_ulong : base_uint;
    default:
      return base_unknown;
  }
}

// The result of a location expression: where the value lies in this
// process's memory (a register's or a computed value's copy included).
struct Location {
  std::uint64_t address = 0;
  const char* problem = nullptr;  // the text shown in place of the value
  int register_number = -1;       // the register holding the value, if one does
};

struct Evaluation {
  const FrameRegisters& frame;
  // Turns the module-relative operand of DW_OP_addr into an address in the running process.
  Dwarf_Addr bias;
  // Empty while the frame base itself is being located, so DW_OP_fbreg in that expression yields
  // an unknown location.
  std::optional<std::uint64_t> frame_base;
  std::uint64_t* scratch;  // holds a value the expression computes
};

Location unknown() { return {0, unknown_location}; }

// A small stack machine for the simple forms compilers use for parameters:
// frame-base, register and CFA relative addresses, register values and
// computed values. Anything else is reported as unknown.
Location evaluate(const Dwarf_Op* ops, std::size_t count, const Evaluation& e) {
  std::uint64_t stack[16];
  std::size_t depth = 0;
  auto push = [&](std::uint64_t v) {
    if (depth == 16) return false;
    stack[depth++] = v;
    return true;
  };
  auto reg = [&](unsigned n, std::uint64_t& v) {
    // The size test must come first: it keeps both the array index and the shift count in range.
    if (n >= e.frame.value.size() || (e.frame.known & (1u << n)) == 0) return false;
    v = e.frame.value[n];
    return true;
  };
  for (std::size_t i = 0; i < count; ++i) {
    const Dwarf_Op& op = ops[i];
    const std::uint8_t atom = op.atom;
    std::uint64_t v = 0;
    // These operations name the register that holds the value instead of pushing an address, so
    // one must end the expression, apart from a single closing piece.
    if (atom >= DW_OP_reg0 && atom <= DW_OP_reg31) {
      const unsigned n = atom - DW_OP_reg0;
      if (!reg(n, v)) return unknown();
      // A value in a register: read it from the frame's copy.
      const bool last = i + 1 == count || (i + 2 == count && ops[i + 1].atom == DW_OP_piece);
      if (!last) return unknown();
      // The register number goes along because a frame base needs the register's contents, not the
      // address of its copy.
      return {reinterpret_cast<std::uintptr_t>(&e.frame.value[n]), nullptr, static_cast<int>(n)};
    }
    if (atom >= DW_OP_breg0 && atom <= DW_OP_breg31) {
      // A negative offset arrives as a large unsigned number and the addition wraps to the right
      // result: 0x1000 with -8 gives 0xFF8.
      if (!reg(atom - DW_OP_breg0, v) || !push(v + op.number)) return unknown();
      continue;
    }
    if (atom >= DW_OP_lit0 && atom <= DW_OP_lit31) {
      if (!push(atom - DW_OP_lit0)) return unknown();
      continue;
    }
    switch (atom) {
      case DW_OP_addr:
        if (!push(op.number + e.bias)) return unknown();
        break;
      case DW_OP_fbreg:
        if (!e.frame_base || !push(*e.frame_base + op.number)) return unknown();
        break;
      case DW_OP_bregx:
        if (!reg(static_cast<unsigned>(op.number), v) || !push(v + op.number2)) return unknown();
        break;
      case DW_OP_call_frame_cfa:
        if (e.frame.cfa == 0 || !push(e.frame.cfa)) return unknown();
        break;
      case DW_OP_const1u:
      case DW_OP_const1s:
      case DW_OP_const2u:
      case DW_OP_const2s:
      case DW_OP_const4u:
      case DW_OP_const4s:
      case DW_OP_const8u:
      case DW_OP_const8s:
      case DW_OP_constu:
      case DW_OP_consts:
        // libdw has already widened the operand, with its sign where it has one, so one push
        // serves all these forms.
        if (!push(op.number)) return unknown();
        break;
      case DW_OP_plus_uconst:
        if (depth == 0) return unknown();
        stack[depth - 1] += op.number;
        break;
      case DW_OP_plus:
      case DW_OP_minus:
        // The top entry is subtracted from the one below: 100 with 8 on top leaves 92.
        if (depth < 2) return unknown();
        --depth;
        stack[depth - 1] = atom == DW_OP_plus ? stack[depth - 1] + stack[depth] : stack[depth - 1] - stack[depth];
        break;
      case DW_OP_deref:
        if (depth == 0 || !read_value(stack[depth - 1], stack[depth - 1])) return unknown();
        break;
      case DW_OP_stack_value:
        // The top is the value itself, not its address, so it is stored in scratch where the
        // caller can read it like memory.
        if (depth == 0) return unknown();
        *e.scratch = stack[depth - 1];
        return {reinterpret_cast<std::uintptr_t>(e.scratch), nullptr};
      case DW_OP_piece:
        // One piece covering the value is the value; several are not read.
        if (i + 1 != count) return unknown();
        break;
      case DW_OP_entry_value:
      case DW_OP_GNU_entry_value:
        // This asks for a register as it was on entry to the function, which FrameRegisters does
        // not hold.
        return {0, optimized_out};
      default:
        return unknown();
    }
  }
  // Nothing was pushed, as with a lone DW_OP_piece, which stands for a value that is not
  // available.
  if (depth == 0) return {0, optimized_out};
  return {stack[depth - 1], nullptr};
}

Location locate(Dwarf_Die* die, unsigned attribute_name, Dwarf_Addr pc, const Evaluation& e) {
  Dwarf_Attribute attribute;
  if (dwarf_attr(die, attribute_name, &attribute) == nullptr) return {0, optimized_out};
  Dwarf_Op* ops = nullptr;
  std::size_t count = 0;
  // A parameter can move between registers and stack as the function runs, so the expression
  // covering pc is requested. Finding none, or an empty one, means the value does not exist at
  // this point.
  if (dwarf_getlocation_addr(&attribute, pc, &ops, &count, 1) != 1 || count == 0) {
    return {0, optimized_out};
  }
  return evaluate(ops, count, e);
}

}  // namespace

std::optional<DescribedType> describe_type(Dwarf_Die* type, const TypeAbbreviations& abbreviations) {
  DescribedType result;
  Dwarf_Die storage;
  Dwarf_Die* die = type;
  // References read as pointers; qualifiers and typedefs are looked through.
  for (int guard = 0; die != nullptr && guard < 64; ++guard) {
    const int tag = dwarf_tag(die);
    if (tag == DW_TAG_pointer_type || tag == DW_TAG_reference_type || tag == DW_TAG_rvalue_reference_type) {
      // For char* const& the reference counts 1, const is passed over, the pointer makes it 2, and
      // the walk ends at char.
      ++result.description.pointer_level;
    } else if (tag != DW_TAG_typedef && tag != DW_TAG_const_type && tag != DW_TAG_volatile_type &&
               tag != DW_TAG_restrict_type && tag != DW_TAG_atomic_type) {
      break;
    }
    // From the second step on, die points at storage itself. That works because type_of extracts
    // the attribute before it writes the new entry over the old one.
    die = type_of(die, &storage);
  }
  // A void* also ends here, with pointer_level 1, because its pointer entry has no DW_AT_type.
  if (die == nullptr) {
    // No type: void.
    result.symbol_tag = symbol_tag_base_type;
    result.base_type = base_void;
    result.description.type_name = base_type_name(base_void);
  } else {
    const int tag = dwarf_tag(die);
    if (tag == DW_TAG_base_type) {
      Dwarf_Attribute attribute;
      Dwarf_Word size = 0;
      if (dwarf_attr(die, DW_AT_byte_size, &attribute) != nullptr) dwarf_formudata(&attribute, &size);
      result.symbol_tag = symbol_tag_base_type;
      result.base_size = static_cast<std::uint32_t>(size);
      result.base_type = base_type_code(die, result.base_size);
      result.description.type_name = base_type_name(result.base_type);
    } else if (tag == DW_TAG_structure_type || tag == DW_TAG_class_type || tag == DW_TAG_union_type) {
      result.symbol_tag = symbol_tag_user_type;
      result.description.type_name = qualified_name(die);
    } else {
      // A chain still unresolved after 64 steps also ends here, which bounds the walk on damaged
      // or circular data.
      return std::nullopt;
    }
  }
  result.description.display_type = display_type_of(abbreviations, result.description.type_name);
  return result;
}

std::vector<TypeAndValue> frame_parameters(Dwarf_Die* scope, Dwarf_Addr pc, Dwarf_Addr bias,
                                           const FrameRegisters& frame, const TypeAbbreviations& abbreviations) {
  std::vector<TypeAndValue> parameters;
  std::uint64_t scratch = 0;
  Evaluation e{frame, bias, std::nullopt, &scratch};
  // This runs before the loop because DW_OP_fbreg locations are offsets from its result. If it
  // fails, frame_base stays empty and only parameters that use such offsets become unknown.
  const Location base = locate(scope, DW_AT_frame_base, pc, e);
  if (base.problem == nullptr) {
    // A frame base "in" a register is that register's value.
    e.frame_base =
        base.register_number >= 0 ? frame.value[static_cast<std::size_t>(base.register_number)] : base.address;
  }

  Dwarf_Die child;
  if (dwarf_child(scope, &child) != 0) return parameters;
  do {
    // In a do-while loop, continue goes to the condition, so the next sibling is still fetched.
    if (dwarf_tag(&child) != DW_TAG_formal_parameter) continue;
    Dwarf_Die type_storage;
    Dwarf_Die* type = type_of(&child, &type_storage);
    std::optional<DescribedType> described = describe_type(type, abbreviations);
    if (!described) {
      // A blank entry holds the place of a parameter whose type is not described, so the later
      // ones keep their positions.
      parameters.emplace_back();
      continue;
    }
    described->description.name = name_of(&child);
    // All parameters share this one word, so read_values must run before the next pass overwrites
    // it.
    scratch = 0;
    const Location where = locate(&child, DW_AT_location, pc, e);
    TypeAndValue parameter(described->description, described->symbol_tag, described->base_type, described->base_size,
                           where.address);
    if (where.problem != nullptr) {
      // The address is 0 in this case, so the text is stored as the value and nothing is read.
      parameter.values.push_back(where.problem);
    } else {
      parameter.read_values();
    }
    parameters.push_back(std::move(parameter));
  } while (dwarf_siblingof(&child, &child) == 0);
  return parameters;
}

}  // namespace nurax
