// Where a transfer connects: the host and port named by a URL, and whether
// it asks for TLS.
#pragma once

#include <string>

namespace Lark {

struct HttpTarget {
  std::string mHost;
  int mPort = 80;
  bool mSecure = false;  // an "https://" address: TLS, port 443 unless named
};

// Everything up to and including the first "//" is skipped; the host runs
// to the next '/'; a ':' in it names the port (atoi). A bare host name gives
// that host and port 80.
HttpTarget SplitHttpUrl(const std::string& url);

}  // namespace Lark
