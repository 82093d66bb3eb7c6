// HTTP responses as a transfer receives them: any bytes, split anywhere,
// end in a result without reading past what came or growing past the cap.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/http/http_response_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks where the response is split into two receives.
  const std::size_t split = data[0] % size;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  Lark::HttpResponseParser parser;
  if (parser.Feed(bytes.substr(0, split)) == Lark::HttpResponseParser::Progress::more) {
    static_cast<void>(parser.Feed(bytes.substr(split)));
  }
  if (parser.content().size() > bytes.size()) __builtin_trap();
  return 0;
}
