// Memory that the system libraries under SDL and OpenGL (D-Bus, X11, Mesa)
// keep until the process ends: the leak checker of every test program
// ignores it. Linked into each test program (cmake/NuraxLayers.cmake).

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
         "leak:libglapi.so\n";
}
