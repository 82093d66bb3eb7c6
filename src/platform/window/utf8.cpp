/*
 * Converts text between UTF-8 bytes and wide strings that hold a whole code point in one wchar_t.
 * Neither direction reports an error: what cannot be converted comes out as U+FFFD and the rest of
 * the text goes on.
 */
#include "platform/window/utf8.h"

#include <cstdint>

namespace nurax::platform {
namespace {

constexpr char32_t replacement = 0xFFFD;

// The replacement comes first, so the branches below see valid code points alone and four bytes
// are enough. U+20AC takes the three-byte branch and gives E2 82 AC.
void append(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = replacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string utf8_from_wide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  // Going through 32 unsigned bits turns a negative wchar_t into a value above 0x10FFFF, which
  // append replaces.
  for (wchar_t c : text) append(out, static_cast<char32_t>(static_cast<std::uint32_t>(c)));
  return out;
}

std::wstring wide_from_utf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    // The smallest code point allowed for the length, which refuses overlong forms: C0 80 decodes
    // to 0, below 0x80.
    char32_t min = 0;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07, min = 0x10000;
    } else {
      out.push_back(static_cast<wchar_t>(replacement));
      ++i;
      continue;
    }
    // The last byte needed is at i + extra, so a sequence cut off by the end fails before it is
    // read.
    bool ok = i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        ok = false;
      } else {
        c = (c << 6) | (next & 0x3F);
      }
    }
    if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(static_cast<wchar_t>(replacement));
      // Skips the lead byte alone, so the bytes after it are judged afresh: E2 41 gives U+FFFD,
      // then 'A'.
      ++i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(c));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace nurax::platform
