/*
 * Finds the host, the port and the TLS flag of a URL with plain text searches and drops the path.
 */
#include "framework/http/http_url.h"

#include <strings.h>

#include <cstdlib>

namespace Lark {

HttpTarget SplitHttpUrl(const std::string& url) {
  HttpTarget target;
  std::size_t start = 0;
  if (const std::size_t slashes = url.find("//"); slashes != std::string::npos) {
    start = slashes + 2;
    target.mSecure = slashes == 6 && strncasecmp(url.c_str(), "https:", 6) == 0;
    if (target.mSecure) target.mPort = 443;
  }
  const std::size_t end = url.find('/', start);
  target.mHost = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (const std::size_t colon = target.mHost.find(':'); colon != std::string::npos) {
    target.mPort = std::atoi(target.mHost.c_str() + colon + 1);
    target.mHost.erase(colon);
  }
  return target;
}

}  // namespace Lark
