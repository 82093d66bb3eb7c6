// The response side of an HTTP/1.x exchange: the status line, the headers
// the transfer acts on, and a body with a length, chunked or running until
// the server closes the connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Lark {

// Result codes of a transfer (HTTPTransfer::GetResult).
inline constexpr int http_finished = 0;
inline constexpr int http_idle = 1;
inline constexpr int http_in_progress = 2;
inline constexpr int http_not_found = 3;
inline constexpr int http_other_status = 4;
inline constexpr int http_aborted = 5;
inline constexpr int http_socket_failed = 6;
inline constexpr int http_resolve_failed = 7;
inline constexpr int http_connect_failed = 8;
inline constexpr int http_send_failed = 9;

// The most a response may hold, headers and body together; more is refused.
inline constexpr std::size_t max_http_response_bytes = 16u << 20;

class HttpResponseParser {
 public:
  enum class Progress { more, done, failed };

  // Takes the next bytes received and parses as far as they go: more while
  // the response goes on, done when the body is complete (or a chunk size
  // line ends it), failed with result() set for a status other than 200 or
  // a response that cannot be taken (oversized, a length or chunk size that
  // does not fit).
  Progress Feed(std::string_view bytes);

  // http_in_progress until a failure sets its code.
  int result() const { return mResult; }
  const std::string& content() const { return mContent; }
  // The "Content-Length: " value, 0 when none came.
  std::int32_t content_length() const { return mContentLength; }
  bool chunked() const { return mChunked; }
  // The status line's three-character code; empty before it came.
  const std::string& status() const { return mStatus; }

 private:
  Progress Fail(int result);
  // The next complete line after the parse position, without its CR LF;
  // false when none has arrived yet.
  bool NextLine(std::string& line);
  Progress Header(const std::string& line);
  Progress Body();
  Progress ChunkedBody();

  std::string mReceived;  // bytes after those already taken
  std::size_t mTotal = 0;
  bool mInHeaders = true;
  bool mChunked = false;
  bool mChunkOpen = false;
  std::int64_t mChunkLeft = 0;
  std::size_t mSkipAfterChunk = 0;  // the CR LF after a chunk's data, still to come
  std::int32_t mContentLength = 0;
  std::int64_t mBodyLeft = 0;
  int mResult = 2;
  std::string mStatus;
  std::string mContent;
};

}  // namespace Lark
