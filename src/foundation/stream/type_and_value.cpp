/*
 * Turns one call-stack parameter into text such as "int* p = 0x7f10(5)". The constructor only
 * builds the declaration; read_values then walks from the parameter's address through its pointer
 * levels and appends texts to values, which write prints. Memory is reached through the
 * crash_memory helpers rather than dereferenced here, so a damaged pointer ends as a marker text
 * in the output. Calling write before read_values gives the declaration alone.
 */
#include "foundation/stream/type_and_value.h"

#include <cstring>
#include <ostream>
#include <sstream>

#include "foundation/crash/crash_memory.h"
#include "foundation/text.h"

namespace nurax {

namespace {

// Longer strings are cut: a damaged pointer may lead to megabytes of text.
constexpr std::size_t max_string_units = 1024;

// These markers go into values like any other text, so a failed read appears in the report in
// place of the value and the rest of the line still prints.
const char* const bad_ptr = "<bad ptr>";
const char* const bad_string = "<bad string>";

enum class VectorKind { none, floats, ints };

// Matches full type names exactly, blanks included. Only float and int elements are listed because
// read_user_value takes three 4-byte components; a name with another element type gives none and
// prints no value.
VectorKind vector_kind(const std::string& type_name) {
  if (type_name == "nurax::math::Vector3<float>" || type_name == "nurax::math::Point3<float>") {
    return VectorKind::floats;
  }
  if (type_name == "nurax::math::Vector3<int>" || type_name == "nurax::math::Point3<int>") {
    return VectorKind::ints;
  }
  return VectorKind::none;
}

bool is_string_type(const std::string& type_name) {
  return type_name == stl_string_type_name || type_name == std_string_type_name;
}

std::string pointer_text(std::uint64_t pointer) {
  // Null gets a fixed text because the stream's own form of a null pointer depends on the library.
  if (pointer == 0) return "0x00000000";
  std::ostringstream out;
  out << reinterpret_cast<const void*>(static_cast<std::uintptr_t>(pointer));
  return out.str();
}

template <class T>
T load(const unsigned char* bytes) {
  T value;
  // Copying avoids an unaligned or wrongly typed access, since bytes is a plain byte buffer. The
  // caller must supply at least sizeof(T) bytes.
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::int64_t signed_value(const unsigned char* bytes, std::uint32_t size) {
  if (size == 1) return load<std::int8_t>(bytes);
  if (size == 2) return load<std::int16_t>(bytes);
  if (size == 4) return load<std::int32_t>(bytes);
  // Any size other than 1, 2 or 4 loads 8 bytes, so the buffer must hold that many.
  // read_base_value passes a zeroed 16-byte buffer, which makes the bytes beyond a 3-byte value
  // zero.
  return load<std::int64_t>(bytes);
}

std::uint64_t unsigned_value(const unsigned char* bytes, std::uint32_t size) {
  if (size == 1) return load<std::uint8_t>(bytes);
  if (size == 2) return load<std::uint16_t>(bytes);
  if (size == 4) return load<std::uint32_t>(bytes);
  return load<std::uint64_t>(bytes);
}

std::string float_text(const unsigned char* bytes, std::uint32_t size) {
  std::ostringstream out;
  // A size that matches no floating type leaves the text empty, and read_base_value then adds no
  // value.
  if (size == sizeof(float)) out << load<float>(bytes);
  if (size == sizeof(double)) out << load<double>(bytes);
  if (size == sizeof(long double)) out << load<long double>(bytes);
  return out.str();
}

// Units of a C string, as narrow text between double quotes.
std::string quoted(const std::u32string& units, std::size_t unit, bool truncated) {
  std::string text;
  if (unit == 1) {
    for (char32_t c : units) text.push_back(static_cast<char>(c));
  } else if (unit == 2) {
    // 2-byte units pass through from_utf16 so that surrogate pairs join into one character before
    // the narrowing; 4-byte units are taken as whole characters.
    std::u16string wide;
    for (char32_t c : units) wide.push_back(static_cast<char16_t>(c));
    text = to_narrow(from_utf16(wide));
  } else {
    text = to_narrow(std::wstring(units.begin(), units.end()));
  }
  // The dots stand outside the closing quote, which tells a cut string from one that really ends
  // in dots.
  return '"' + text + '"' + (truncated ? "..." : "");
}

// The string a pointer stored at `at` leads to; "<bad ptr>" when the
// pointer or its first unit cannot be read, "<bad string>" when the text
// cannot be read to its end.
std::string string_through_pointer(std::uint64_t at, std::size_t unit) {
  std::uint64_t pointer = 0;
  // The pointer itself is loaded first, because is_readable needs its value; the short circuit
  // skips that test when the load failed.
  if (!read_value(at, pointer) || !is_readable(pointer, unit)) return bad_ptr;
  std::u32string units;
  bool truncated = false;
  if (!read_c_string(pointer, unit, max_string_units, units, truncated)) return bad_string;
  return quoted(units, unit, truncated);
}

}  // namespace

const char* base_type_name(std::uint32_t code) {
  switch (code) {
    case base_no_type:
      return "no_type";
    case base_void:
      return "void";
    case base_char:
      return "char";
    case base_wchar:
      return "WCHAR";
    case base_int:
      return "int";
    case base_uint:
      return "UINT";
    case base_float:
      return "float";
    case base_bcd:
      return "BCD";
    case base_bool:
      return "bool";
    case base_long:
      return "long";
    case base_ulong:
      return "ULONG";
    case base_currency:
      return "currency";
    case base_date:
      return "date";
    case base_variant:
      return "variant";
    case base_complex:
      return "complex";
    case base_bit:
      return "bit";
    case base_bstr:
      return "BSTR";
    case base_hresult:
      return "HRESULT";
    default:
      return "unknown_type";
  }
}

TypeAbbreviations default_type_abbreviations() {
  return {
      {stl_string_type_name, "string"},
      {std_string_type_name, "string"},
      {"nurax::math::Vector3<float>", "Vector3F"},
      {"nurax::math::Vector3<int>", "Vector3I"},
      {"nurax::math::Point3<float>", "Point3F"},
      {"nurax::math::Point3<int>", "Point3I"},
  };
}

std::string display_type_of(const TypeAbbreviations& abbreviations, const std::string& type_name) {
  const auto row = abbreviations.find(type_name);
  return row != abbreviations.end() ? row->second : type_name;
}

std::string declaration_text(const TypeDescription& description) {
  std::string text = description.display_type;
  // The level is signed, and a negative one cast to size_t would ask for an enormous run of
  // asterisks, so it counts as zero. Level 2 on "char" with name "argv" gives "char** argv".
  text.append(static_cast<std::size_t>(description.pointer_level > 0 ? description.pointer_level : 0), '*');
  text += ' ';
  text += description.name;
  return text;
}

TypeAndValue::TypeAndValue(const TypeDescription& description, std::uint32_t symbol_tag, std::uint32_t base_type,
                           std::uint32_t base_size, std::uint64_t address)
    : description(description),
      text(declaration_text(description)),
      address(address),
      symbol_tag(symbol_tag),
      base_type(base_type),
      base_size(base_size) {}

// Each call handles one pointer level and recurses with the loaded pointer as the new address. An
// int* at level 1 adds the pointer text, then level 0 adds the integer. A char** adds the outer
// pointer and then the quoted string. Values are appended without clearing, so a second call on an
// int holding 5 would print "5(5)".
void TypeAndValue::read_values(std::int32_t level, std::uint64_t at) {
  const bool character = symbol_tag == symbol_tag_base_type && (base_type == base_char || base_type == base_wchar);
  // This test must come before the general pointer branch: the last level of a character pointer
  // shows the string instead of an address and a single character.
  if (level == 1 && character) {
    values.push_back(string_through_pointer(at, base_type == base_char ? 1 : base_size));
  } else if (level == 0 && symbol_tag == symbol_tag_base_type) {
    read_base_value(at);
  } else if (level == 0 && symbol_tag == symbol_tag_user_type) {
    read_user_value(at);
  } else if (level > 0) {
    std::uint64_t pointer = 0;
    // Without a loaded pointer there is nothing to follow, so the marker ends the walk at this
    // level.
    if (!read_value(at, pointer)) {
      values.push_back(bad_ptr);
      return;
    }
    values.push_back(pointer_text(pointer));
    read_values(level - 1, pointer);
  }
}

void TypeAndValue::read_base_value(std::uint64_t at) {
  unsigned char bytes[16] = {};
  // Keeps the read between 1 and 16 bytes: an unknown size of 0 still reads one byte, and a larger
  // size cannot overrun the buffer.
  const std::uint32_t size = base_size == 0 ? 1 : base_size > sizeof bytes ? sizeof bytes : base_size;
  if (read_memory(at, bytes, size) != size) {
    values.push_back(bad_ptr);
    return;
  }
  std::string value;
  switch (base_type) {
    case base_char:
      value = std::string("'") + static_cast<char>(bytes[0]) + "'";
      break;
    case base_wchar:
      // A wide character prints as its number, so 'A' appears as 65.
      value = std::to_string(unsigned_value(bytes, size));
      break;
    case base_int:
    case base_long:
    case base_hresult:
      value = std::to_string(signed_value(bytes, size));
      break;
    case base_uint:
    case base_ulong:
      value = std::to_string(unsigned_value(bytes, size));
      break;
    case base_float:
      value = float_text(bytes, size);
      break;
    case base_bool:
      value = bytes[0] != 0 ? "true" : "false";
      break;
    default:
      break;
  }
  // Types without a case above, such as void, add nothing. A void* therefore prints its address
  // with no parentheses after it.
  if (!value.empty()) values.push_back(value);
}

void TypeAndValue::read_user_value(std::uint64_t at) {
  const std::string& type_name = description.type_name;
  if (is_string_type(type_name)) {
    // The string's first word points at its characters.
    values.push_back(string_through_pointer(at, 1));
    return;
  }
  const VectorKind kind = vector_kind(type_name);
  if (kind == VectorKind::none) return;
  unsigned char bytes[12];
  // All three components are read at once, so a partly readable vector gives one marker instead of
  // a mix of numbers and garbage.
  if (read_memory(at, bytes, sizeof bytes) != sizeof bytes) {
    values.push_back(bad_ptr);
    return;
  }
  std::string value = "{";
  for (int i = 0; i < 3; ++i) {
    if (i > 0) value += ", ";
    // Components lie at offsets 0, 4 and 8; the floats 1, 2.5 and -3 give "{1, 2.5, -3}".
    value += kind == VectorKind::floats ? float_text(bytes + 4 * i, 4) : std::to_string(signed_value(bytes + 4 * i, 4));
  }
  values.push_back(value + "}");
}

void TypeAndValue::write(std::ostream& out) const {
  out << text;
  // At most two values are printed. An int** collects three, and the integer at the end stays in
  // values but out of the line.
  if (!values.empty()) out << " = " << values[0];
  if (values.size() > 1) out << '(' << values[1] << ')';
}

std::string TypeAndValue::str() const {
  std::ostringstream out;
  write(out);
  return out.str();
}

}  // namespace nurax
