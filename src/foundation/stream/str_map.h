// Substitution maps: placeholders such as "%name%" and their values, filled
// into display texts. StrMap also has a stored form (inside object streams).
#pragma once

#include <map>
#include <string>

namespace nurax {

namespace io {
class IStream;
class OStream;
}  // namespace io

class StrMap {
 public:
  using Map = std::map<std::string, std::string>;

  // Inserts or overwrites.
  void set(const char* key, const char* value);
  void set(const char* key, const std::string& value);

  // For each key in key order, replaces every occurrence in the text,
  // searching on after each inserted value (later keys see what earlier
  // values inserted).
  void substitute(std::string& text) const;

  // u32 count, then each key and value as strings, in key order.
  void save(io::OStream& out) const;
  // Clears the map, then reads the stored form; a truncated form leaves the
  // entries read so far.
  void load(io::IStream& in);

  const Map& entries() const { return entries_; }

 private:
  Map entries_;
};

class WStrMap {
 public:
  using Map = std::map<std::wstring, std::wstring>;

  void set(const wchar_t* key, const wchar_t* value);
  void set(const wchar_t* key, const std::wstring& value);
  // The value as a default wide stream writes it (six significant digits).
  void set_number(const wchar_t* key, double value);
  void set_number(const wchar_t* key, long double value);

  void substitute(std::wstring& text) const;

  const Map& entries() const { return entries_; }

 private:
  Map entries_;
};

}  // namespace nurax
