// Memory that the system libraries under SDL and OpenGL (D-Bus, X11, Mesa)
// keep until the process ends: the leak checker of every test program
// ignores it. Linked into each test program (cmake/NuraxLayers.cmake).
//
// Fontconfig is not among them: the patterns, font sets and configurations
// it hands the game are the game's to release, and a suppression by the
// library's name, all that its frames show, would hide every one the game
// forgets. Its own loss, of the include names it builds under a per-user
// configuration folder whose path is longer than 92 bytes, is kept away by
// the tests' short temporary folder (scripts/test.sh).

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
