/*
 * Bytes arrive in pieces of any size and are gathered in a buffer, from which complete lines and
 * body data are removed as they are understood. Header lines are handled first; the empty line
 * switches to the body, which is read as chunks, by length or until the connection closes. All
 * positions are kept in members, so parsing resumes wherever the previous piece stopped. A failure
 * stores its result code, and the caller is expected to stop feeding after a failure or a
 * completed body.
 */
#include "framework/http/http_response_parser.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "framework/app/string_functions.h"

namespace Lark {

namespace {

constexpr std::string_view status_prefix = "HTTP/1.";
constexpr std::string_view encoding_prefix = "Transfer-Encoding: ";
constexpr std::string_view length_prefix = "Content-Length: ";

// atoi's reading (blanks, a sign, the digits up to the first other
// character) without its overflow: false when the number does not fit 32
// bits.
bool ParseLength(std::string_view text, std::int32_t& out) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Testing after each digit also keeps the 64-bit value from overflowing, since it never grows
    // beyond ten times the limit plus nine.
    if (value > std::numeric_limits<std::int32_t>::max()) return false;
  }
  // Text without digits gives 0, and "12 bytes" gives 12.
  out = static_cast<std::int32_t>(negative ? -value : value);
  return true;
}

// The chunk size as hexadecimal digits; false for anything else (an
// extension after ';' included) and for a size that does not fit 31 bits.
enum class ChunkSize { size, end, too_large };
ChunkSize ParseChunkSize(const std::string& line, std::int64_t& out) {
  const std::string digits = Trim(line);
  std::int32_t value = 0;
  if (!StringToInt("0x" + digits, value)) return ChunkSize::end;
  const std::size_t first = digits.find_first_not_of('0');
  // Leading zeros do not count: "0000000010" has two significant digits and passes this test,
  // while nine significant digits need more than 32 bits.
  if (first != std::string::npos && digits.size() - first > 8) return ChunkSize::too_large;
  if (value < 0) return ChunkSize::too_large;  // wrapped past 31 bits
  out = value;
  return value == 0 ? ChunkSize::end : ChunkSize::size;
}

}  // namespace

HttpResponseParser::Progress HttpResponseParser::Fail(int result) {
  mResult = result;
  return Progress::failed;
}

bool HttpResponseParser::NextLine(std::string& line) {
  const std::size_t end = mReceived.find("\r\n");
  // An unfinished line stays in the buffer, so a CR and LF that arrive in separate pieces still
  // match once both are there.
  if (end == std::string::npos) return false;
  line.assign(mReceived, 0, end);
  mReceived.erase(0, end + 2);
  return true;
}

HttpResponseParser::Progress HttpResponseParser::Feed(std::string_view bytes) {
  mTotal += bytes.size();
  // Tested before the bytes are appended, so the buffer never grows past the limit.
  if (mTotal > max_http_response_bytes) return Fail(http_other_status);
  mReceived.append(bytes);
  std::string line;
  while (mInHeaders) {
    if (!NextLine(line)) return Progress::more;
    if (const Progress p = Header(line); p != Progress::more) return p;
  }
  // Whatever followed the empty line in this piece is still in the buffer and is already body
  // data.
  return Body();
}

HttpResponseParser::Progress HttpResponseParser::Header(const std::string& line) {
  const std::string_view text(line);
  if (text.starts_with(status_prefix)) {
    if (text.size() < 12) return Fail(http_other_status);
    // In "HTTP/1.1 200 OK" the code takes characters 9 to 11, hence the minimum of 12 above.
    mStatus = line.substr(9, 3);
    if (mStatus == "404") return Fail(http_not_found);
    if (mStatus != "200") return Fail(http_other_status);
  } else if (text == "Transfer-Encoding: chunked") {
    mChunked = true;
  } else if (text.starts_with(encoding_prefix)) {
    if (text.substr(encoding_prefix.size()) != "identity") mChunked = true;
  } else if (text.starts_with(length_prefix)) {
    if (!ParseLength(text.substr(length_prefix.size()), mContentLength)) return Fail(http_other_status);
    // The announced length is kept unchanged while this copy counts down; Body needs both to tell
    // a finished body from one without a length.
    mBodyLeft = mContentLength;
  } else if (text.empty()) {
    mInHeaders = false;
  }
  return Progress::more;
}

HttpResponseParser::Progress HttpResponseParser::Body() {
  if (mChunked) return ChunkedBody();
  if (mBodyLeft > 0) {
    // With a length of 10 and pieces of 4 and 8 bytes, the first call takes 4 and leaves 6 to
    // come; the second takes 6, reports done and leaves 2 bytes unused in the buffer.
    const auto take = static_cast<std::size_t>(std::min<std::int64_t>(mBodyLeft, std::ssize(mReceived)));
    mContent.append(mReceived, 0, take);
    mReceived.erase(0, take);
    mBodyLeft -= static_cast<std::int64_t>(take);
    return mBodyLeft == 0 ? Progress::done : Progress::more;
  }
  if (mContentLength > 0) return Progress::done;  // the announced length has all come
  // No length: the body runs until the server closes the connection.
  mContent += mReceived;
  mReceived.clear();
  return Progress::more;
}

HttpResponseParser::Progress HttpResponseParser::ChunkedBody() {
  for (;;) {
    // Comes before the next size line is looked for, since the CR LF closing the previous chunk
    // would otherwise be read as an empty line. The count survives between calls because the two
    // characters can arrive separately.
    if (mSkipAfterChunk > 0) {
      const std::size_t skip = std::min(mSkipAfterChunk, mReceived.size());
      mReceived.erase(0, skip);
      mSkipAfterChunk -= skip;
      if (mSkipAfterChunk > 0) return Progress::more;
    }
    if (!mChunkOpen) {
      std::string line;
      if (!NextLine(line)) return Progress::more;
      switch (ParseChunkSize(line, mChunkLeft)) {
        case ChunkSize::end:
          return Progress::done;  // the last chunk, or a size line that is not one: trailers are not read
        case ChunkSize::too_large:
          return Fail(http_other_status);
        case ChunkSize::size:
          mChunkOpen = true;
          break;
      }
    }
    const auto take = static_cast<std::size_t>(std::min<std::int64_t>(mChunkLeft, std::ssize(mReceived)));
    mContent.append(mReceived, 0, take);
    mReceived.erase(0, take);
    mChunkLeft -= static_cast<std::int64_t>(take);
    // The chunk stays open, so the next call goes on with its data instead of looking for a size
    // line.
    if (mChunkLeft > 0) return Progress::more;
    mChunkOpen = false;
    mSkipAfterChunk = 2;
  }
}

}  // namespace Lark
