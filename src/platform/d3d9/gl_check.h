// OpenGL error checking of debug builds: a debug context whose error messages
// stop the program, and a drain of glGetError at the end of every frame.
#pragma once

namespace nurax::platform {

// True in builds without NDEBUG unless NURAX_GL_CHECK is "0".
bool gl_checking();

// Asks SDL for a debug context; call before the context is created.
void request_gl_debug_context();

// Routes the current context's error messages to gl_error_found (needs
// KHR_debug; without it only check_gl_errors finds errors).
void install_gl_error_callback();

// Reports every pending error of the current context as found at `where`.
void check_gl_errors(const char* where);

// What happens on an error: the message goes to stderr and the program
// aborts, so a test that leaves bad GL state fails where it happened.
[[noreturn]] void gl_error_found(const char* where, const char* message);

}  // namespace nurax::platform
