/*
 * Routes libjpeg's messages to the image log and turns its fatal errors into a longjmp back to the
 * coder.
 */
#include "framework/graphics/image_files/jpeg_error.h"

#include "framework/graphics/image_files/image_file_log.h"

namespace ImageLib {

namespace {

// In place of libjpeg's, which writes to stderr.
void JpegOutputMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, text);
  image_file_warning_log.message() << "JPEG: " << text;
}

}  // namespace

jpeg_error_mgr* InitJpegErrors(JpegErrorManager& errors) {
  // Fills in all of libjpeg's defaults, so the two replacements must come after it.
  jpeg_error_mgr* manager = jpeg_std_error(&errors.mPub);
  manager->error_exit = JpegErrorExit;
  manager->output_message = JpegOutputMessage;
  return manager;
}

void JpegErrorExit(j_common_ptr cinfo) {
  cinfo->err->output_message(cinfo);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->mJump, 1);
}

}  // namespace ImageLib
