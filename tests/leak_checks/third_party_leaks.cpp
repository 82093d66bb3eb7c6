// Memory that the system libraries under SDL and OpenGL (D-Bus, X11, Mesa)
// keep until the process ends: the leak checker of every test program
// ignores it. Linked into each test program (cmake/NuraxLayers.cmake).
//
// Fontconfig (2.14) loses the name it builds for each of its includes under
// XDG_CONFIG_HOME once that name is longer than 128 bytes: two blocks for
// each configuration it loads, found wherever a test's home lies deep in the
// file system. Its frames carry no frame pointers, so the library's name is
// all there is to match.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libgallium\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libglapi.so\n"
         "leak:libfontconfig.so\n";
}
