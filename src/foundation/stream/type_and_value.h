// One parameter of a call-stack report as text: its declaration and the
// values read from this process's memory (every read tested first).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace nurax {

// Base-type codes of the type information and the names the report uses.
enum BaseTypeCode : std::uint32_t {
  base_no_type = 0,
  base_void = 1,
  base_char = 2,
  base_wchar = 3,
  base_int = 6,
  base_uint = 7,
  base_float = 8,
  base_bcd = 9,
  base_bool = 10,
  base_long = 13,
  base_ulong = 14,
  base_currency = 25,
  base_date = 26,
  base_variant = 27,
  base_complex = 28,
  base_bit = 29,
  base_bstr = 30,
  base_hresult = 31,
  base_unknown = 0xffffffffu,  // any code the table does not list
};

// "int", "UINT", ...; "unknown_type" for a code outside the table.
const char* base_type_name(std::uint32_t code);

// What the underlying type is once pointers are followed.
enum SymbolTag : std::uint32_t {
  symbol_tag_other = 0,
  symbol_tag_base_type = 1,
  symbol_tag_user_type = 2,
};

// The string types whose characters a report shows: the original's and this
// platform's.
inline constexpr const char* stl_string_type_name =
    "_STL::basic_string<char,_STL::char_traits<char>,_STL::allocator<char> >";
inline constexpr const char* std_string_type_name =
    "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";

// Full type names and their short display names.
using TypeAbbreviations = std::map<std::string, std::string>;
// The rows every call-stack report starts with.
TypeAbbreviations default_type_abbreviations();

struct TypeDescription {
  std::string type_name;     // full name of the underlying type
  std::string display_type;  // its abbreviation, or type_name
  std::int32_t pointer_level = 0;
  std::string name;  // the parameter's name
};

// The abbreviation of the type name, or the name itself.
std::string display_type_of(const TypeAbbreviations& abbreviations, const std::string& type_name);

// display_type, one '*' per pointer level, a blank, name.
std::string declaration_text(const TypeDescription& description);

class TypeAndValue {
 public:
  // A parameter whose type could not be described: prints as empty text.
  TypeAndValue() = default;
  // `base_size` is the byte size of a base type (this platform's sizes are
  // not the original's: long and pointers take 8 bytes).
  TypeAndValue(const TypeDescription& description, std::uint32_t symbol_tag, std::uint32_t base_type,
               std::uint32_t base_size, std::uint64_t address);

  // Reads the value at `address` and, for pointers, what they lead to.
  void read_values() { read_values(description.pointer_level, address); }
  void read_values(std::int32_t level, std::uint64_t at);

  // The declaration text, then " = " and the first value when there is
  // one, then "(" the second value ")" when there is one.
  void write(std::ostream& out) const;
  std::string str() const;

  TypeDescription description;
  std::string text;
  std::uint64_t address = 0;
  std::uint32_t symbol_tag = symbol_tag_other;
  std::uint32_t base_type = base_no_type;
  std::uint32_t base_size = 0;
  std::vector<std::string> values;

 private:
  void read_c_string(std::uint64_t at);
  void read_base_value(std::uint64_t at);
  void read_user_value(std::uint64_t at);
};

}  // namespace nurax
