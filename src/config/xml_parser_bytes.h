// What the XML parser's byte-level reading knows of each byte, and how it
// widens runs of bytes into the wide strings it hands out. Private to the
// parser's files.
//
// Runs: what the character steps would do with each of a run of bytes
// below 0x80, done directly on the bytes. Both byte decoders hand such a
// byte out as the character of the same number; a run stops before any
// byte that needs more than its character's plain handling (markup, a byte
// the decoders must decode), which the character steps then take. The
// decoders skip carriage returns; so do the runs. The zero byte after the
// file's last byte (a std::string's terminator) stops every run.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "config/xml_parser_space.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Lark::xml_bytes {

enum ByteClass : std::uint8_t {
  byte_plain,    // ordinary wherever it occurs
  byte_sign,     // '/', '?' and '=': ordinary in texts and end tags
  byte_space,    // white space other than the line feed
  byte_line,     // the line feed
  byte_markup,   // '"', '<' and '>'
  byte_skipped,  // the carriage return, which the decoders skip
  byte_decoded,  // other control characters, bytes from 0x80
};

// The vector scans below take the tab to the carriage return and the blank
// for all the white space below 0x80.
constexpr bool ScansKnowTheWhiteSpace() {
  for (int c = 0; c < 0x80; ++c) {
    const bool scanned_as_space = (c >= '\t' && c <= '\r') || c == ' ';
    if (IsXmlSpace(static_cast<wchar_t>(c)) != scanned_as_space) return false;
  }
  return true;
}
static_assert(ScansKnowTheWhiteSpace());

constexpr ByteClass ClassOfByte(int c) {
  if (c == '"' || c == '<' || c == '>') return byte_markup;
  if (c == '/' || c == '?' || c == '=') return byte_sign;
  if (c == '\n') return byte_line;
  if (c == '\r') return byte_skipped;
  // Bytes from 0x80 go to the decoders, whatever character they are part of.
  if (c < 0x80 && IsXmlSpace(static_cast<wchar_t>(c))) return byte_space;
  if (c >= 0x21 && c < 0x80) return byte_plain;
  return byte_decoded;
}

// Where a run of copied bytes stops, by what the bytes go into, and the
// bytes worth noting in a run.
enum RunBits : std::uint8_t {
  ends_name = 1,     // a name or a word of a start tag: all but plain bytes
  ends_word = 2,     // a word of a text or an end tag: all but plain bytes and signs
  ends_quoted = 4,   // a quotation: its closing quote
  ends_comment = 8,  // a comment: a '>'
  holds_line = 16,   // a line feed, to be counted
  holds_ampersand = 32,
  ends_text = 64,  // the words of a text or an end tag and the white space between
};

constexpr std::uint8_t RunBitsOfByte(int c) {
  const ByteClass kind = ClassOfByte(c);
  std::uint8_t bits = 0;
  if (kind != byte_plain) bits |= ends_name;
  if (kind != byte_plain && kind != byte_sign) bits |= ends_word;
  // Quotations and comments take every other byte below 0x80 as it is.
  if (kind == byte_skipped || kind == byte_decoded) bits |= ends_quoted | ends_comment;
  if (c == '"') bits |= ends_quoted;
  if (c == '>') bits |= ends_comment;
  if (c == '\n') bits |= holds_line;
  if (c == '&') bits |= holds_ampersand;
  if (kind == byte_markup || kind == byte_decoded) bits |= ends_text;
  return bits;
}

template <typename T, T (*Of)(int)>
constexpr std::array<T, 256> ByteTable() {
  std::array<T, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = Of(c);
  return table;
}

inline constexpr std::array<ByteClass, 256> byte_classes = ByteTable<ByteClass, ClassOfByte>();
inline constexpr std::array<std::uint8_t, 256> run_bits = ByteTable<std::uint8_t, RunBitsOfByte>();

inline ByteClass ClassOf(char c) { return byte_classes[static_cast<unsigned char>(c)]; }
inline std::uint8_t RunBitsOf(char c) { return run_bits[static_cast<unsigned char>(c)]; }

// The first byte from `from` that has a bit of `ends`; the bits of the
// bytes before it are added to `seen`.
inline const char* RunEnd(const char* from, std::uint8_t ends, std::uint8_t& seen) {
  const char* p = from;
  for (std::uint8_t bits; ((bits = RunBitsOf(*p)) & ends) == 0; ++p) seen |= bits;
  return p;
}

#if defined(__SSE2__)
// RunEnd sixteen bytes a step, the bytes that stop the run found by
// `stops_of`, then byte by byte in the last sixteen bytes before `limit`.
template <typename Stops>
inline const char* VectorRunEnd(const char* from, const char* limit, std::uint8_t ends, std::uint8_t& seen,
                                Stops stops_of) {
  const char* p = from;
  for (; limit - p >= 16; p += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto stops = static_cast<unsigned>(_mm_movemask_epi8(stops_of(c)));
    // The bytes before the first stop (all sixteen when none stops).
    const unsigned before = (stops & (0U - stops)) - 1;
    const auto ampersands = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8('&'))));
    const auto lines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8('\n'))));
    if ((ampersands & before) != 0) seen |= holds_ampersand;
    if ((lines & before) != 0) seen |= holds_line;
    if (stops != 0) return p + std::countr_zero(stops);
  }
  return RunEnd(p, ends, seen);
}

// The control characters below the tab and from the one after `last_kept`,
// and the bytes from 0x80 (below zero as signed bytes): what the decoders
// must see, besides the carriage return unless `last_kept` is one.
inline __m128i DecodedBytes(__m128i c, char last_kept) {
  const __m128i low = _mm_cmplt_epi8(c, _mm_set1_epi8('\t'));
  const __m128i high =
      _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8(last_kept)), _mm_cmplt_epi8(c, _mm_set1_epi8(' ')));
  return _mm_or_si128(low, high);
}
#endif

// The closing quote of a quoted value that starts at `from`, or the byte
// before it that the character steps must take; the bits of the bytes
// before it are added to `seen`. `limit` is the end of the bytes.
inline const char* QuotedEnd(const char* from, const char* limit, std::uint8_t& seen) {
#if defined(__SSE2__)
  // Tabs, line feeds, vertical tabs and form feeds are kept.
  return VectorRunEnd(from, limit, ends_quoted, seen, [](__m128i c) {
    return _mm_or_si128(DecodedBytes(c, '\f'), _mm_cmpeq_epi8(c, _mm_set1_epi8('"')));
  });
#else
  static_cast<void>(limit);
  return RunEnd(from, ends_quoted, seen);
#endif
}

// The end of the words of a text or an end tag and the white space between
// them from `from`, as QuotedEnd.
inline const char* TextEnd(const char* from, const char* limit, std::uint8_t& seen) {
#if defined(__SSE2__)
  // Markup stops it; carriage returns are skipped.
  return VectorRunEnd(from, limit, ends_text, seen, [](__m128i c) {
    const __m128i quote_or_less =
        _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('"')), _mm_cmpeq_epi8(c, _mm_set1_epi8('<')));
    return _mm_or_si128(_mm_or_si128(DecodedBytes(c, '\r'), quote_or_less), _mm_cmpeq_epi8(c, _mm_set1_epi8('>')));
  });
#else
  static_cast<void>(limit);
  return RunEnd(from, ends_text, seen);
#endif
}

inline void Widen(const char* bytes, std::size_t count, wchar_t* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  if constexpr (sizeof(wchar_t) == 4) {
    if (count >= 4) {
      const __m128i zero = _mm_setzero_si128();
      for (; i + 16 <= count; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i low = _mm_unpacklo_epi8(b, zero);
        const __m128i high = _mm_unpackhi_epi8(b, zero);
        auto* to = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
      }
      // Four a step, the last four overlapping the ones before.
      while (i < count) {
        if (i + 4 > count) i = count - 4;
        std::int32_t four;
        std::memcpy(&four, bytes + i, sizeof four);
        const __m128i b = _mm_cvtsi32_si128(four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(_mm_unpacklo_epi8(b, zero), zero));
        i += 4;
      }
      return;
    }
  }
#endif
  for (; i < count; ++i) out[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
}

// Makes text the bytes widened, written over the characters it has: a
// string reused from an earlier item mostly has the room, often the length,
// and then no call into the library is needed.
inline void AssignWide(std::wstring& text, const char* bytes, std::size_t count) {
  if (count != text.size()) text.resize(count);
  Widen(bytes, count, text.data());
}

inline void AppendWide(std::wstring& text, const char* bytes, std::size_t count) {
  const std::size_t had = text.size();
  text.resize(had + count);
  Widen(bytes, count, text.data() + had);
}

}  // namespace Lark::xml_bytes
