// The failure of a reader that meets a block stored by a newer version of
// the program than it knows.
#pragma once

#include <cstdint>

#include "foundation/exception.h"

namespace nurax::io {

class IOVersionException : public Exception {
 public:
  // block: the io-block's name as stored files know it ("grm_version").
  IOVersionException(std::int32_t version, const char* block, std::int32_t supported) noexcept;
};

}  // namespace nurax::io
