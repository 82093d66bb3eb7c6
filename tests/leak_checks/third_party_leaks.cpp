// Memory that a system library the game never calls itself keeps until the
// process ends: the leak checker of every test program, the sanitized game
// and the benchmarks ignores it. Linked into each of them
// (cmake/NuraxLayers.cmake, src/CMakeLists.txt).
//
// D-Bus is reached only through SDL, so a block allocated in it is D-Bus's
// own or SDL's, never one the game is handed: its name is enough.
//
// The libraries the game calls itself are not listed: X11 and XCB (the
// window, the window manager's check), GLX, EGL and Mesa (the Direct3D
// device over OpenGL). A suppression matches a frame anywhere in the stack,
// and what they hand the game (a reply, a connection, a context) is
// allocated in them, so one by a library's name would hide every one the
// game forgets: a dropped free of an XCB reply went unreported under
// "leak:libxcb.so". A narrower one would not tell them apart either: their
// code keeps no frame pointers, so the stack kept for a block they allocate
// ends in the library's own allocating function, whoever called it. None is
// needed: the windows, GL devices, boxes and the game's own starts and ends
// lose nothing of theirs, with llvmpipe's threads or without.
//
// Nor is fontconfig: the patterns, font sets and configurations it hands
// the game are the game's to release, and a suppression by the library's
// name, all that its frames show, would hide every one the game forgets.
// Its own loss, of the include names it builds under a per-user
// configuration folder whose path is longer than 92 bytes, is kept away by
// the tests' short temporary folder (scripts/test.sh).

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
