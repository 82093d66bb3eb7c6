/*
 * Checks how raw response bytes become a progress, a result code and a body, and how a URL splits
 * into host, port and security. Parse drives a new parser through one response in pieces of a
 * chosen size, stopping as soon as the parser no longer asks for more. The case table runs through
 * it at several piece sizes, and the outcome must not depend on where the cuts fall. A separate
 * check feeds an endless body to reach the size cap.
 */
#include "framework/http/http_response_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/http/http_url.h"

namespace Lark {
namespace {

using Progress = HttpResponseParser::Progress;

struct Outcome {
  Progress progress;
  int result;
  std::string content;
};

// Feeds the response in pieces of `step` bytes (every split point matters).
Outcome Parse(const std::string& response, std::size_t step) {
  HttpResponseParser parser;
  Progress progress = Progress::more;
  // Bytes after the end of the body are not fed once the parser stops asking. The step must be at
  // least 1, or `at` would stand still. substr shortens the last piece: 10 bytes in steps of 3 go
  // in as 3, 3, 3 and 1.
  for (std::size_t at = 0; at < response.size() && progress == Progress::more; at += step) {
    progress = parser.Feed(std::string_view(response).substr(at, step));
  }
  return {progress, parser.result(), parser.content()};
}

TEST(HttpResponseParser, BodiesWithALengthChunkedOrToTheEnd) {
  struct Case {
    const char* name;
    std::string response;
    Progress progress;
    int result;
    std::string content;
  };
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  // A body that runs to the close stays at `more` with result 2, since only the caller knows when
  // the connection ends. A size line with an extension ends the body, so "3;x=1" leaves just "he".
  // The large sizes sit past integer limits: FFFFFFFF is 4294967295, above 2147483647, and
  // 100000000 in hex is 2^32, which would wrap to 0 in 32 bits and look like the last chunk.
  const std::vector<Case> cases = {
      {"length", ok + "Content-Length: 5\r\n\r\nhelloEXTRA", Progress::done, 2, "hello"},
      {"chunked", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", Progress::done, 2, "hello"},
      {"two chunks", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nhe\r\n3\r\nllo\r\n0\r\n", Progress::done, 2, "hello"},
      {"size line with a blank", ok + "Transfer-Encoding: chunked\r\n\r\n5 \r\nhello\r\n0\r\n", Progress::done, 2,
       "hello"},
      {"extension ends it", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nhe\r\n3;x=1\r\nllo\r\n", Progress::done, 2,
       "he"},
      {"any encoding but identity is chunked", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n1\r\nx\r\n0\r\n",
       Progress::done, 2, "x"},
      {"identity is not", ok + "Transfer-Encoding: identity\r\nContent-Length: 2\r\n\r\nxyz", Progress::done, 2, "xy"},
      {"no length runs to the close", ok + "\r\nall of it", Progress::more, 2, "all of it"},
      {"a length of 0 runs to the close too", ok + "Content-Length: 0\r\n\r\nab", Progress::more, 2, "ab"},
      {"404", "HTTP/1.0 404 Not Found\r\n\r\n", Progress::failed, 3, ""},
      {"301", "HTTP/1.1 301 Moved\r\n\r\n", Progress::failed, 4, ""},
      {"short status line", "HTTP/1.1 20\r\n\r\n", Progress::failed, 4, ""},
      {"length beyond 32 bits", ok + "Content-Length: 99999999999\r\n\r\n", Progress::failed, 4, ""},
      {"chunk beyond 31 bits", ok + "Transfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\n", Progress::failed, 4, ""},
      {"chunk of 9 digits", ok + "Transfer-Encoding: chunked\r\n\r\n100000000\r\n", Progress::failed, 4, ""},
      {"prefixes are case-sensitive", ok + "content-length: 1\r\n\r\nabc", Progress::more, 2, "abc"},
  };
  for (const Case& c : cases) {
    // The whole response at once shows that surplus bytes in the same piece are left out of the
    // content; single bytes also split each CR from its LF.
    for (const std::size_t step : {c.response.size(), std::size_t{1}, std::size_t{3}}) {
      const Outcome got = Parse(c.response, step);
      EXPECT_EQ(got.progress, c.progress) << c.name << " in pieces of " << step;
      EXPECT_EQ(got.result, c.result) << c.name;
      EXPECT_EQ(got.content, c.content) << c.name << " in pieces of " << step;
    }
  }
}

TEST(HttpResponseParser, AResponseBeyondTheCapIsRefused) {
  HttpResponseParser parser;
  ASSERT_EQ(parser.Feed("HTTP/1.1 200 OK\r\n\r\n"), Progress::more);
  const std::string block(1 << 20, 'x');
  Progress progress = Progress::more;
  // No length was given, so only the cap can stop this body. At most 17 blocks of 1 MiB go in,
  // which pins the refusal to somewhere within 17 MiB and not to an exact size.
  for (int i = 0; i < 17 && progress == Progress::more; ++i) progress = parser.Feed(block);
  EXPECT_EQ(progress, Progress::failed);
  EXPECT_EQ(parser.result(), http_other_status);
}

TEST(HttpUrl, HostAndPort) {
  struct Case {
    const char* url;
    const char* host;
    int port;
    bool secure;
  };
  // The scheme is matched in either case, and a port in the URL wins over the default of 443. With
  // no scheme, or one such as ftp, the target falls back to port 80 without TLS.
  const Case cases[] = {
      {"http://example.org/a/b", "example.org", 80, false},       {"https://example.org/x", "example.org", 443, true},
      {"HTTPS://example.org:8443", "example.org", 8443, true},    {"example.org", "example.org", 80, false},
      {"http://127.0.0.1:8080/report", "127.0.0.1", 8080, false}, {"ftp://example.org", "example.org", 80, false},
  };
  for (const Case& c : cases) {
    const HttpTarget target = SplitHttpUrl(c.url);
    EXPECT_EQ(target.mHost, c.host) << c.url;
    EXPECT_EQ(target.mPort, c.port) << c.url;
    EXPECT_EQ(target.mSecure, c.secure) << c.url;
  }
}

}  // namespace
}  // namespace Lark
