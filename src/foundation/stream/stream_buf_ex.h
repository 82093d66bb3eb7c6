// A stream buffer that can describe itself: its name and its last error
// become the subject and the detail of stream failures.
#pragma once

#include <streambuf>

#include "foundation/exception.h"

namespace nurax::io {

class StreamBufEx : public std::streambuf {
 public:
  // The last error of the device, or null.
  virtual const ErrorInfo* error_info() const { return nullptr; }
  virtual const char* name() const { return ""; }
};

}  // namespace nurax::io
