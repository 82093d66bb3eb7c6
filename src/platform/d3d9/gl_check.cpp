/*
 * Turns OpenGL errors into a message on stderr and an abort, by two routes that both end in
 * gl_error_found. With KHR_debug a callback reports an error from within the call that caused it;
 * check_gl_errors finds pending ones when it is called. The debug context must be requested before
 * the context exists, and the callback installed once it is current.
 */
#include "platform/d3d9/gl_check.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace nurax::platform {

namespace {

const char* error_name(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    default:
      return "unknown GL error";
  }
}

void GLAPIENTRY on_debug_message(GLenum /*source*/, GLenum type, GLuint /*id*/, GLenum /*severity*/, GLsizei /*length*/,
                                 const GLchar* message, const void* /*user*/) {
  // Performance and portability hints are not errors.
  if (type == GL_DEBUG_TYPE_ERROR) gl_error_found("debug output", message);
}

}  // namespace

bool gl_checking() {
#ifdef NDEBUG
  return false;
#else
  const char* setting = std::getenv("NURAX_GL_CHECK");
  return setting == nullptr || std::strcmp(setting, "0") != 0;
#endif
}

void request_gl_debug_context() {
  if (gl_checking()) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
}

void install_gl_error_callback() {
  if (!gl_checking() || !epoxy_has_gl_extension("GL_KHR_debug")) return;
  // Synchronous output runs the callback inside the faulty call, so the stack at the abort leads
  // to it.
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(on_debug_message, nullptr);
}

void check_gl_errors(const char* where) {
  if (!gl_checking()) return;
  std::string errors;
  // glGetError gives one error at a time. Draining them all keeps an old error from being blamed
  // on a later place.
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    if (!errors.empty()) errors += ", ";
    errors += error_name(error);
  }
  if (!errors.empty()) gl_error_found(where, errors.c_str());
}

void gl_error_found(const char* where, const char* message) {
  std::fprintf(stderr, "d3d9: OpenGL error (%s): %s\n", where, message);
  std::abort();
}

}  // namespace nurax::platform
