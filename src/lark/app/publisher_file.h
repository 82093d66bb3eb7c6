// The publisher file "publisher/app.xml": element "app" with the language
// and the publisher the installation was made for.
#pragma once

#include <string>

namespace nurax::lark {

inline constexpr const char* publisher_file_name = "publisher/app.xml";
inline constexpr const char* default_language = "en";
inline constexpr const char* default_publisher = "tavrisk";

// Unless a localization is set and publisher is not empty: reads the user's
// copy (user_file), else the installation's (installed_file, on the disk or
// in the archive), else starts from an empty document; sets the missing
// localization and publisher from it, adding the defaults for missing
// attributes. A document that gained attributes is saved to user_file
// (empty: not saved); the installation is never written. An unreadable file
// leaves both unset.
void read_publisher_file(const std::string& user_file, const std::string& installed_file, std::string& publisher);

}  // namespace nurax::lark
