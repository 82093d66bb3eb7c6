/*
 * Switches mouse input for a static control through its widget's flag modifier, leaving the other
 * flags alone.
 */
#include "lark/gui/basic_static.h"

#include "framework/widget/widget.h"
#include "framework/widget/widget_flags.h"

namespace nurax::lark {

void BasicStatic::set_mouse_transparent(bool transparent) {
  Lark::FlagsModifier& modifier = widget()->mWidgetFlagsMod;
  if (transparent) {
    // Both masks change together, so the flag is never added and removed at once.
    modifier.mRemoveFlags |= Lark::FLAG_ALLOW_MOUSE;
    modifier.mAddFlags &= ~Lark::FLAG_ALLOW_MOUSE;
  } else {
    modifier.mAddFlags |= Lark::FLAG_ALLOW_MOUSE;
    modifier.mRemoveFlags &= ~Lark::FLAG_ALLOW_MOUSE;
  }
}

}  // namespace nurax::lark
