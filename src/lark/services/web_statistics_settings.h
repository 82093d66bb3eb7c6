// The settings of the usage statistics: the player's switch (off unless
// turned on) and, in the application configuration, the service's host, the
// certificate authorities to trust and the transfer time-outs.
#pragma once

#include <string>

#include "config/config_value.h"

namespace nurax::lark {

struct WebStatisticsSettings {
  WebStatisticsSettings(Config& application, Config& user);

  // "ws/@enabled" in the user store: nothing is kept or sent while false.
  UserConfigValue<bool> enabled;
  // "ws/@host": host name, optionally ":" port; empty keeps the statistics off.
  ConfigValueReadOnly<std::string> host;
  // "ws/@ca_file": a PEM file of trusted authorities; empty for the system's.
  ConfigValueReadOnly<std::string> ca_file;
  // "ws/@connect_timeout" and "ws/@timeout": seconds for connecting and for
  // a whole request.
  ConfigValueReadOnly<int> connect_timeout;
  ConfigValueReadOnly<int> timeout;
};

// The process's settings, registered in the application and user stores
// before the program starts.
WebStatisticsSettings& web_statistics_settings();

// A host the service's address can be built from: a name or address and an
// optional port, nothing that could change the address's path or user.
bool is_valid_statistics_host(const std::string& host);

}  // namespace nurax::lark
