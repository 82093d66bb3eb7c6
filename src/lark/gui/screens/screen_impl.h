// The private part of nurax::screens::Screen, which the screen stack sets.
#pragma once

#include "lark/gui/screens/screen.h"

namespace nurax::screens {

struct Screen::Impl {
  ScreenSystem* system = nullptr;
  bool shown = false;
  bool focused = false;
  bool modal = false;
  bool started = false;
};

}  // namespace nurax::screens
