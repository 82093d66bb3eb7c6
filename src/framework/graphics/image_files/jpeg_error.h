// The libjpeg error manager that the JPEG reader and writer share: messages
// go to the log and a fatal error returns to the coder's jump point.
#pragma once

// libjpeg needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>

namespace ImageLib {

struct JpegErrorManager {
  jpeg_error_mgr mPub;  // first: libjpeg hands out its address
  std::jmp_buf mJump;
};

// Sets the manager up; the result goes into the coder's err field.
jpeg_error_mgr* InitJpegErrors(JpegErrorManager& errors);
// Logs the message and jumps back to mJump. Whatever frames the jump leaves
// must hold nothing with a destructor.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo);

}  // namespace ImageLib
