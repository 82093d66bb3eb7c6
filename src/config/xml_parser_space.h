// What the XML parser takes for white space. Private to the parser's files.
#pragma once

namespace Lark {

// The C library's wide classification (iswspace) as glibc gives it in its
// Unicode locales, fixed here so that the process's locale never changes
// how a file reads: Unicode's White_Space without the next-line control
// U+0085 and the no-break spaces U+00A0, U+2007 and U+202F, which belong to
// their words. That matters beyond looks: a UTF-8 file without a mark is
// read a byte at a time, and 0xA0 is the second byte of many letters.
constexpr bool IsXmlSpace(wchar_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) ||
         (c >= 0x2008 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

}  // namespace Lark
