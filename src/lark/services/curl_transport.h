// Posting statistics over HTTPS with libcurl, and libcurl's process-wide
// set-up, which the program's entry point runs before any thread starts.
#pragma once

#include <memory>
#include <string>

#include "lark/services/statistics_transport.h"

namespace nurax::lark {

// curl_global_init with every feature, once per process. Call it from main
// before any thread exists; false (logged) when libcurl cannot start, and
// no transport is made then.
[[nodiscard]] bool init_curl_global();

struct CurlTransportOptions {
  std::string url;      // "https://" host path
  std::string ca_file;  // empty: the system's authorities
  long connect_timeout_ms = 10000;
  long timeout_ms = 30000;
};

// A transport that accepts HTTPS only, verifies the certificate and the host
// name, follows no redirect and gives up after the time-outs. Null (logged)
// before init_curl_global or when libcurl cannot make a handle.
std::unique_ptr<StatisticsTransport> make_curl_transport(const CurlTransportOptions& options);

}  // namespace nurax::lark
