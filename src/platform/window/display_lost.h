// The X server's connection breaking during the run: the server ended, or
// the session it belonged to. The X library then ends the program itself
// (status 1, its line on stderr); the program gets to say why first.
#pragma once

#include <string>

namespace nurax::platform {

// Hears the display's name, once, just before the X library ends the
// program; called on the thread whose X call found the connection broken.
using DisplayLostHandler = void (*)(const std::string& display);
void set_display_lost_handler(DisplayLostHandler handler);

// Puts the watch in place over the X library's own end; called once the
// video system runs on X.
void watch_for_lost_display();

}  // namespace nurax::platform
