#include "foundation/stream/io_version_exception.h"

#include <cstdio>

namespace nurax::io {

namespace {

// Formatted into a buffer of the message's size: building the text must not
// allocate, so that the exception can be made when memory is short.
struct VersionText {
  VersionText(std::int32_t version, const char* block, std::int32_t supported) noexcept {
    std::snprintf(text, sizeof text,
                  "Attempt to load a newer version (%d) of io-block %s. The maximum supported loadable version: %d",
                  static_cast<int>(version), block != nullptr ? block : "", static_cast<int>(supported));
  }
  char text[Exception::message_size];
};

}  // namespace

IOVersionException::IOVersionException(std::int32_t version, const char* block, std::int32_t supported) noexcept
    : Exception(VersionText(version, block, supported).text) {}

}  // namespace nurax::io
