/*
 * Fills placeholder values into narrow and wide texts and stores the narrow map in object streams.
 * Both map classes share one replacement routine, which walks the entries in key order, so the
 * values of earlier keys can be changed by later ones.
 */
#include "foundation/stream/str_map.h"

#include <sstream>

#include "foundation/stream/stream.h"

namespace nurax {

namespace {

template <class String, class Map>
void substitute_all(const Map& entries, String& text) {
  for (const auto& [key, value] : entries) {
    // An empty key would match everywhere, forever.
    if (key.empty()) continue;
    // Searching resumes behind the inserted value, so a value that contains its own key ends: with
    // "a" to "aa", "ba" becomes "baa" and the search goes on at 3.
    for (auto at = text.find(key); at != String::npos; at = text.find(key, at)) {
      text.replace(at, key.size(), value);
      at += value.size();
    }
  }
}

template <class Number>
std::wstring number_text(Number value) {
  // A new stream takes the global locale, which decides the decimal point and any digit grouping.
  std::wostringstream text;
  text << value;
  return text.str();
}

}  // namespace

void StrMap::set(const char* key, const char* value) { entries_[key] = value; }

void StrMap::set(const char* key, const std::string& value) { entries_[key] = value; }

void StrMap::substitute(std::string& text) const { substitute_all(entries_, text); }

void StrMap::save(io::OStream& out) const {
  out.write_int32(static_cast<std::uint32_t>(entries_.size()));
  for (const auto& [key, value] : entries_) {
    if (!out.good()) break;
    out.write_block(key).write_block(value);
  }
}

void StrMap::load(io::IStream& in) {
  entries_.clear();
  std::uint32_t count = 0;
  if (!in.read_int32(count).good()) return;
  std::string key;
  std::string value;
  for (std::uint32_t i = 0; i < count; ++i) {
    // A pair is stored only when both strings arrived whole; a repeated key keeps its last value.
    if (!in.read_string(key).read_string(value).good()) break;
    entries_[key] = value;
  }
}

void WStrMap::set(const wchar_t* key, const wchar_t* value) { entries_[key] = value; }

void WStrMap::set(const wchar_t* key, const std::wstring& value) { entries_[key] = value; }

void WStrMap::set_number(const wchar_t* key, double value) { entries_[key] = number_text(value); }

void WStrMap::set_number(const wchar_t* key, long double value) { entries_[key] = number_text(value); }

void WStrMap::substitute(std::wstring& text) const { substitute_all(entries_, text); }

}  // namespace nurax
