/*
 * Binds the statistics settings to their configuration keys and defaults, gives out one
 * process-wide set, and checks a host before an address is built from it.
 */
#include "lark/services/web_statistics_settings.h"

namespace nurax::lark {

namespace {

// Constructed before main, so the keys are registered when the stores load.
WebStatisticsSettings process_settings(Config::application(), Config::user());

}  // namespace

WebStatisticsSettings::WebStatisticsSettings(Config& application, Config& user)
    : enabled(user, "ws/@enabled", false),
      host(application, "ws/@host", std::string()),
      ca_file(application, "ws/@ca_file", std::string()),
      connect_timeout(application, "ws/@connect_timeout", 10),
      timeout(application, "ws/@timeout", 30) {}

WebStatisticsSettings& web_statistics_settings() { return process_settings; }

bool is_valid_statistics_host(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  for (const char c : host) {
    const bool letter_or_digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Colons and brackets are let through for a port and a bracketed IPv6 address, while "/", "@",
    // "?" and "#" are refused, so the text cannot run on into a path.
    if (!letter_or_digit && c != '.' && c != '-' && c != ':' && c != '[' && c != ']') return false;
  }
  return true;
}

}  // namespace nurax::lark
