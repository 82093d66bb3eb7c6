// The start-up logo: its starter puts the logo screen up over whatever the
// start-up callback queues first, and one process-wide holder keeps the
// logo screen until the main menu lets it go.
#pragma once

#include <functional>
#include <memory>

namespace nurax::screens {
class Screen;
}

namespace nurax::ob::gui {

class ScreenSystem;

// Makes a new logo screen and keeps it (letting the kept one go), calls the
// callback, then queues the logo's show: what the callback queued lies
// beneath the logo.
void show_logo_screen(ScreenSystem* system, const std::function<void()>& callback);
// Lets the kept logo screen go.
void release_logo_screen();
// The kept logo screen; null when none.
screens::Screen* current_logo_screen();

}  // namespace nurax::ob::gui
