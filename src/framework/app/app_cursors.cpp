// The cursors of LarkAppBase: the application's hand and drag cursors, the
// system cursor of each cursor number, and the drawn custom cursors.
#include <array>
#include <string_view>

#include "framework/app/lark_app_base.h"
#include "platform/window/window.h"

namespace Lark {

using namespace nurax::platform;

namespace {

constexpr int cursor_size = 32;
using CursorArt = std::array<std::string_view, cursor_size>;

// '.' transparent, 'X' black, 'o' white; rows shorter than 32 are transparent
// at their end. The fingertip is the hot spot (11, 4).
constexpr CursorArt hand_art = {
    "",
    "",
    "",
    "",
    "           XX",
    "          XooX",
    "          XooX",
    "          XooX",
    "          XooX",
    "          XooXXX",
    "          XooXooXXX",
    "          XooXooXooXX",
    "      XX  XooXooXooXoX",
    "      XoX XooooooooXoX",
    "       XoXXoooooooooooX",
    "       XooXooooooooooX",
    "        XoooooooooooX",
    "        XooooooooooX",
    "         XoooooooooX",
    "         XooooooooX",
    "          XoooooooX",
    "          XXXXXXXXX",
};

// A closed hand; the hot spot (15, 10) lies in its palm.
constexpr CursorArt drag_art = {
    "",
    "",
    "",
    "",
    "",
    "",
    "           XX XX XX",
    "          XooXooXooXX",
    "          XooXooXooXoX",
    "        XXXoooooooooooX",
    "       XooXoooooooooooX",
    "       XoooooooooooooX",
    "        XooooooooooooX",
    "        XoooooooooooX",
    "         XooooooooooX",
    "         XoooooooooX",
    "          XooooooooX",
    "          XXXXXXXXXX",
};

// Builds the two one-bit planes of a monochrome cursor. A set AND bit with a clear XOR bit leaves
// the screen as it is, both clear give black, and a set XOR bit alone gives white. Any character
// but 'X' and 'o' is transparent, the spaces in the art included.
HCURSOR MakeCursor(const CursorArt& art, int hotX, int hotY) {
  std::array<std::uint8_t, cursor_size * cursor_size / 8> andPlane{};
  std::array<std::uint8_t, cursor_size * cursor_size / 8> xorPlane{};
  for (std::size_t y = 0; y < cursor_size; ++y) {
    for (std::size_t x = 0; x < cursor_size; ++x) {
      const char c = x < art[y].size() ? art[y][x] : '.';
      // Each row takes 4 bytes and the leftmost pixel is the highest bit: the fingertip at (11, 4)
      // is byte 4 * 4 + 1 = 17, bit 0x80 >> 3 = 0x10.
      const std::size_t byte = y * cursor_size / 8 + x / 8;
      const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
      if (c != 'X' && c != 'o') andPlane[byte] |= bit;
      if (c == 'o') xorPlane[byte] |= bit;
    }
  }
  return CreateCursor(nullptr, hotX, hotY, cursor_size, cursor_size, andPlane.data(), xorPlane.data());
}

}  // namespace

// The null checks let this run again without making the cursors twice.
void LarkAppBase::CreateWindowCursors() {
  if (mHandCursor == nullptr) mHandCursor = MakeCursor(hand_art, 11, 4);
  if (mDragCursor == nullptr) mDragCursor = MakeCursor(drag_art, 15, 10);
}

HCURSOR LarkAppBase::CursorOfNumber(int number) const {
  switch (number) {
    case cursor_hand:
      return mHandCursor;
    case cursor_drag:
      return mDragCursor;
    case cursor_text:
      return LoadCursorW(nullptr, IDC_IBEAM);
    case cursor_no:
      return LoadCursorW(nullptr, IDC_NO);
    case cursor_size_all:
      return LoadCursorW(nullptr, IDC_SIZEALL);
    case cursor_size_ne_sw:
      return LoadCursorW(nullptr, IDC_SIZENESW);
    case cursor_size_n_s:
      return LoadCursorW(nullptr, IDC_SIZENS);
    case cursor_size_nw_se:
      return LoadCursorW(nullptr, IDC_SIZENWSE);
    case cursor_size_w_e:
      return LoadCursorW(nullptr, IDC_SIZEWE);
    case cursor_wait:
      return LoadCursorW(nullptr, IDC_WAIT);
    case cursor_none:
    case cursor_custom_only:
      // A null cursor hides the system's pointer; a number not listed here gets the arrow instead.
      return nullptr;
    default:
      return LoadCursorW(nullptr, IDC_ARROW);
  }
}

// Chooses between a drawn picture and a system cursor, and switches the other one off so that the
// two do not show together. The callers below change one setting and then run this again, so it
// must work from the fields alone.
void LarkAppBase::ApplyCursor() {
  if (!mD3DInterface) return;
  // The arrow stays the choice after a crash or while the mouse is outside the window.
  HCURSOR cursor = LoadCursorW(nullptr, IDC_ARROW);
  if (!mCrashed && mMouseIn) {
    const boost::shared_ptr<Image> custom =
        mCursorNum >= 0 && mCursorNum < cursor_count ? mCustomCursors[static_cast<std::size_t>(mCursorNum)] : nullptr;
    // A picture set for the current number is used while a demo plays, while custom cursors are
    // enabled, or when the number has no system cursor to fall back on.
    if (custom && (IsPlayingDemo() || mCustomCursorsEnabled || mCursorNum == cursor_custom_only)) {
      if (mD3DInterface->SetCursorImage(custom)) mCursorDirty = true;
      // Outside a demo this stays null, which hides the system pointer beneath the drawn one.
      HCURSOR system = nullptr;
      if (IsPlayingDemo()) {
        // The live mouse does not steer a played demo: say so over the picture.
        POINT mouse;
        GetCursorPos(&mouse);
        ScreenToClient(mHWnd, &mouse);
        const bool inside = mouse.x >= 0 && mouse.y >= 0 && mouse.x < mWidth && mouse.y < mHeight;
        system = LoadCursorW(nullptr, inside ? IDC_NO : IDC_ARROW);
      }
      nurax::platform::SetCursor(system);
      mSysCursor = false;
      return;
    }
    // The override replaces the numbered system cursor, but a custom picture chosen above comes
    // before it.
    cursor = mOverrideCursor != nullptr ? mOverrideCursor : CursorOfNumber(mCursorNum);
  }
  nurax::platform::SetCursor(cursor);
  if (mD3DInterface->SetCursorImage(nullptr)) mCursorDirty = true;
  mSysCursor = true;
}

void LarkAppBase::SetCursor(int number) {
  mCursorNum = number;
  ApplyCursor();
}

void LarkAppBase::EnableCustomCursors(bool enable) {
  mCustomCursorsEnabled = enable;
  ApplyCursor();
}

void LarkAppBase::SetCustomCursor(int number, const boost::shared_ptr<Image>& image) {
  if (number < 0 || number >= cursor_count) return;
  // A null image takes the custom picture away, and the number shows its system cursor again.
  mCustomCursors[static_cast<std::size_t>(number)] = image;
  ApplyCursor();
}

}  // namespace Lark
