// An X authority file for an X server of the test's own started with
// "-auth <file>": the server takes only a client that gives the cookie.
#pragma once

#include <string>

namespace nurax::test {

// Writes the file (replacing it) holding the MIT-MAGIC-COOKIE-1 `cookie`
// (16 bytes) for every display of every host; false when it could not be
// written whole.
[[nodiscard]] bool write_x_authority(const std::string& path, const std::string& cookie);

}  // namespace nurax::test
