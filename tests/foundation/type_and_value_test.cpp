/*
 * Checks how a variable known by its type description and address is read from memory and printed
 * as a declaration with its value. The helpers base and user go through parameter, which fills the
 * description, builds the TypeAndValue and reads the values, so that a test only compares the text
 * from str. Unreadable memory must end in a marker in the text and not in a fault; the tests
 * provoke this with null, with the address 8 and with a page that has no access rights.
 */
#include "foundation/stream/type_and_value.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace nurax {
namespace {

std::uint64_t address_of(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The address in `at` is where the variable itself lies, not its value: for an int* p the caller
// passes &p, and the pointer is then followed from there.
TypeAndValue parameter(const std::string& type_name, int level, const std::string& name, std::uint32_t tag,
                       std::uint32_t base, std::uint32_t size, const void* at) {
  TypeDescription d;
  d.type_name = type_name;
  d.display_type = display_type_of(default_type_abbreviations(), type_name);
  d.pointer_level = level;
  d.name = name;
  TypeAndValue p(d, tag, base, size, address_of(at));
  p.read_values();
  return p;
}

TypeAndValue base(const std::string& type, int level, const std::string& name, std::uint32_t code, std::uint32_t size,
                  const void* at) {
  return parameter(type, level, name, symbol_tag_base_type, code, size, at);
}

TypeAndValue user(const std::string& type, int level, const std::string& name, const void* at) {
  // A user type carries neither a base code nor a size, so its type name has to select the layout.
  return parameter(type, level, name, symbol_tag_user_type, base_no_type, 0, at);
}

// Two pages, the second unreadable: what lies at the end of the first runs
// into memory that faults.
class GuardedPage {
 public:
  GuardedPage() : size_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    // The mapping starts on a page boundary and protection applies to whole pages, so the readable
    // part ends exactly at base_ + size_.
    void* p = mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = static_cast<char*>(p);
    mprotect(base_ + size_, size_, PROT_NONE);
  }
  // Both pages were mapped in one call and are released together, whatever their protection.
  ~GuardedPage() { munmap(base_, 2 * size_); }
  // `count` bytes ending exactly at the unreadable page.
  char* tail(std::size_t count) const { return base_ + size_ - count; }
  const char* unreadable() const { return base_ + size_; }

 private:
  // The size of one page; the mapping is twice as long.
  std::size_t size_;
  char* base_;
};

TEST(TypeAndValue, BaseValuesPrintByTheirCode) {
  const std::int32_t five = 5;
  const std::int64_t minus = -7;
  const std::uint32_t big = 4000000000u;
  const unsigned char two = 2;  // a bool byte that is neither 0 nor 1
  const unsigned char zero = 0;
  const float half = 0.5f;
  const double third = 0.25;
  const char letter = 'q';
  const wchar_t wide = L'A';
  const std::int32_t hr = -2147467259;
  EXPECT_EQ(base("int", 0, "x", base_int, 4, &five).str(), "int x = 5");
  EXPECT_EQ(base("long", 0, "n", base_long, 8, &minus).str(), "long n = -7");
  // 4000000000 does not fit a signed 32-bit integer; read as one it would print as -294967296.
  EXPECT_EQ(base("UINT", 0, "u", base_uint, 4, &big).str(), "UINT u = 4000000000");
  EXPECT_EQ(base("bool", 0, "b", base_bool, 1, &two).str(), "bool b = true");
  EXPECT_EQ(base("bool", 0, "b", base_bool, 1, &zero).str(), "bool b = false");
  EXPECT_EQ(base("float", 0, "f", base_float, 4, &half).str(), "float f = 0.5");
  // The same code covers float and double, and the size of 8 makes the value be read as a double.
  EXPECT_EQ(base("float", 0, "d", base_float, 8, &third).str(), "float d = 0.25");
  EXPECT_EQ(base("char", 0, "c", base_char, 1, &letter).str(), "char c = 'q'");
  // A single wide character prints as its number, whereas a char prints as a quoted letter.
  EXPECT_EQ(base("WCHAR", 0, "w", base_wchar, sizeof(wchar_t), &wide).str(), "WCHAR w = 65");
  EXPECT_EQ(base("HRESULT", 0, "hr", base_hresult, 4, &hr).str(), "HRESULT hr = -2147467259");
  // Codes without a printed form add no value.
  EXPECT_EQ(base("void", 0, "v", base_void, 0, &five).str(), "void v");
  EXPECT_EQ(base("BSTR", 0, "s", base_bstr, 8, &five).str(), "BSTR s");
}

TEST(TypeAndValue, CharacterPointersPrintTheirStrings) {
  const char* text = "abc";
  const wchar_t* wide = L"\u00e9t\u00e9";
  const char* null_text = nullptr;
  // For a string the size is that of one character, while the address is that of the pointer
  // variable.
  EXPECT_EQ(base("char", 1, "s", base_char, 1, &text).str(), "char* s = \"abc\"");
  EXPECT_EQ(base("WCHAR", 1, "w", base_wchar, sizeof(wchar_t), &wide).str(), "WCHAR* w = \"\xc3\xa9t\xc3\xa9\"");
  EXPECT_EQ(base("char", 1, "s", base_char, 1, &null_text).str(), "char* s = <bad ptr>");

  GuardedPage page;
  char* unterminated = page.tail(3);
  std::memcpy(unterminated, "xyz", 3);
  // The pointer and the first characters can be read, but no zero comes before the unreadable
  // page: that is a bad string, not a bad pointer.
  EXPECT_EQ(base("char", 1, "s", base_char, 1, &unterminated).str(), "char* s = <bad string>");
  char* ends_in_time = page.tail(3);
  // Writes over the same three bytes, now with the terminator as the last readable one. A reader
  // that insists on a longer block than the text needs would fail here.
  std::memcpy(ends_in_time, "hi", 3);
  EXPECT_EQ(base("char", 1, "s", base_char, 1, &ends_in_time).str(), "char* s = \"hi\"");
  const char* unreadable = page.unreadable();
  // Here not even the first character can be read, so the pointer itself is called bad.
  EXPECT_EQ(base("char", 1, "s", base_char, 1, &unreadable).str(), "char* s = <bad ptr>");
}

TEST(TypeAndValue, PointersShowTheirValueAndWhatTheyLeadTo) {
  const std::int32_t seven = 7;
  const std::int32_t* to_seven = &seven;
  const std::int32_t* const* to_to_seven = &to_seven;
  const void* no_vector = nullptr;
  std::ostringstream shown;
  // The address differs from run to run, so the expected text is made by streaming the same
  // pointer.
  shown << static_cast<const void*>(to_seven);

  EXPECT_EQ(base("int", 1, "p", base_int, 4, &to_seven).str(), "int* p = " + shown.str() + "(7)");
  const TypeAndValue two_levels = base("int", 2, "pp", base_int, 4, &to_to_seven);
  // One value comes from each of the two pointers and one from the int at the end.
  ASSERT_EQ(two_levels.values.size(), 3u);  // only the first two are printed
  EXPECT_EQ(two_levels.values[2], "7");
  // The pointer variable is readable and holds null, so its value is printed and only the target
  // in parentheses is marked bad.
  EXPECT_EQ(user("nurax::math::Vector3<float>", 1, "pos", &no_vector).str(), "Vector3F* pos = 0x00000000(<bad ptr>)");
  EXPECT_EQ(base("int", 0, "x", base_int, 4, reinterpret_cast<const void*>(8)).str(), "int x = <bad ptr>");
  // The address 8 is not mapped, so the pointer variable itself cannot be read and there is no
  // pointer value to show before the marker.
  EXPECT_EQ(base("int", 1, "p", base_int, 4, reinterpret_cast<const void*>(8)).str(), "int* p = <bad ptr>");
}

TEST(TypeAndValue, UserTypesWithKnownLayouts) {
  const float vector[3] = {1.5f, 2.0f, -3.0f};
  const std::int32_t point[3] = {1, -2, 3};
  const std::string name = "a name longer than the short-string buffer";
  const std::string short_name = "hi";
  struct Opaque {
    int a;
  } opaque{1};

  EXPECT_EQ(user("nurax::math::Vector3<float>", 0, "v", vector).str(), "Vector3F v = {1.5, 2, -3}");
  EXPECT_EQ(user("nurax::math::Point3<int>", 0, "p", point).str(), "Point3I p = {1, -2, 3}");
  // The characters of the long string lie outside the string object and those of the short one
  // inside it; both must be found from the object's address.
  EXPECT_EQ(user(std_string_type_name, 0, "s", &name).str(), "string s = \"" + name + "\"");
  EXPECT_EQ(user(std_string_type_name, 0, "s", &short_name).str(), "string s = \"hi\"");
  // A type name without a known layout prints the declaration alone, although its memory is
  // readable.
  EXPECT_EQ(user("game::Opaque", 0, "o", &opaque).str(), "game::Opaque o");
  EXPECT_EQ(user("nurax::math::Vector3<int>", 0, "v", reinterpret_cast<const void*>(8)).str(),
            "Vector3I v = <bad ptr>");
}

TEST(TypeAndValue, DeclarationTextAndAbbreviations) {
  TypeDescription d;
  d.type_name = "nurax::math::Vector3<float>";
  d.display_type = display_type_of(default_type_abbreviations(), d.type_name);
  d.pointer_level = 1;
  d.name = "pos";
  EXPECT_EQ(declaration_text(d), "Vector3F* pos");
  const TypeAbbreviations rows = default_type_abbreviations();
  EXPECT_EQ(display_type_of(rows, stl_string_type_name), "string");
  EXPECT_EQ(display_type_of(rows, std_string_type_name), "string");
  EXPECT_EQ(display_type_of(rows, "nurax::math::Point3<float>"), "Point3F");
  // A name without an abbreviation is displayed unchanged.
  EXPECT_EQ(display_type_of(rows, "other::Type"), "other::Type");
  EXPECT_EQ(TypeAndValue().str(), "");
  EXPECT_STREQ(base_type_name(base_ulong), "ULONG");
  // A code that has no name still gives a printable text, not a null pointer.
  EXPECT_STREQ(base_type_name(4), "unknown_type");
}

}  // namespace
}  // namespace nurax
