// Memory that the system libraries under SDL and OpenGL (D-Bus, X11, Mesa)
// keep until the process ends; leak checks of test programs that open
// windows ignore it. Include in exactly one file of such a program.
#pragma once

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libgallium\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libglapi.so\n";
}
