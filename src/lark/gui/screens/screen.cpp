/*
 * Answers questions about a screen from a state record that the screen system writes; the screen
 * changes none of it itself, and closing is a request passed to the system.
 */
#include "lark/gui/screens/screen.h"

#include "lark/gui/screens/screen_impl.h"
#include "lark/gui/screens/screen_system.h"

namespace nurax::screens {

Screen::Screen() : impl_(std::make_unique<Impl>()) {}

Screen::~Screen() = default;

bool Screen::is_shown() const { return impl_->shown; }

bool Screen::is_focused() const { return impl_->focused; }

bool Screen::is_modal() const { return impl_->modal; }

bool Screen::is_started() const { return impl_->started; }

// Compares with the applied stack: a screen whose show is still queued is not yet the top.
bool Screen::is_top() const { return impl_->system != nullptr && impl_->system->top().get() == this; }

bool Screen::has_system() const { return impl_->system != nullptr; }

ScreenSystem* Screen::screen_system() const { return impl_->system; }

void Screen::close() {
  if (impl_->system) impl_->system->close(this);
}

}  // namespace nurax::screens
