/*
 * Carries the main window's place from one run to the next through the registry, and shrinks and
 * centres a window when no place is kept. Saving takes the window's rectangle through the bounds
 * check into "left; top" text under a key chosen by aspect. Restoring goes the other way: text,
 * parsed point, bounds check, a shift into the work area, then the move. A step that fails on
 * either path ends it quietly and leaves the window where it is. Fitting is a separate path that
 * neither reads nor writes the registry.
 */
#include "lark/app/window_position.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

#include "lark/app/app.h"
#include "lark/app/app_impl.h"
#include "platform/registry/registry.h"
#include "platform/window/display.h"
#include "platform/window/window.h"
#include "platform/window/window_placement.h"

namespace nurax::lark {

namespace {

constexpr int saved_left_limit = 4999;  // inclusive
// Exclusive, so it admits the same left edges as the saving limit: 4999 passes both checks and
// 5000 fails both. Change the two together, or a position could be saved that is later refused.
constexpr int restored_left_limit = 5000;
constexpr int top_limit = 2500;
// The registry value is read into a buffer of this size; a longer one is not a position.
constexpr std::int32_t position_buffer_size = 255;

// Written out because std::isspace depends on the locale and is undefined for negative char
// values, which registry text may contain.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal integer with an optional sign after optional blanks; the
// position moves past it. Out of the int range is no integer.
std::optional<int> read_integer(std::string_view text, std::size_t& at) {
  while (at < text.size() && is_blank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // Held in 64 bits because the magnitude of the smallest int, 2147483648, does not fit an int
  // before its sign is applied.
  std::int64_t magnitude = 0;
  const char* first = text.data() + at;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, magnitude);
  // from_chars takes a minus sign of its own, so "--5" or "+-5" arrives here as -5; the test for a
  // negative magnitude turns such a second sign down.
  if (error != std::errc() || end == first || magnitude < 0) return std::nullopt;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  at += static_cast<std::size_t>(end - first);
  return static_cast<int>(value);
}

}  // namespace

std::string window_position_text(int left, int top) { return std::to_string(left) + "; " + std::to_string(top); }

// In "120; 64" the first read stops at index 3, the semicolon is stepped over, and the second read
// skips the blank and takes 64. "120" alone ends before a separator and gives nothing.
std::optional<platform::POINT> parse_window_position(std::string_view text) {
  std::size_t at = 0;
  const std::optional<int> left = read_integer(text, at);
  if (!left) return std::nullopt;
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at == text.size()) return std::nullopt;
  ++at;  // the separator, whatever it is
  const std::optional<int> top = read_integer(text, at);
  if (!top) return std::nullopt;
  return platform::POINT{*left, *top};
}

// The right and bottom tests need some part of the window beyond the origin: left -300 with right
// 500 is kept, left -900 with right -100 is not.
bool position_may_be_saved(const platform::RECT& window) {
  return window.left <= saved_left_limit && window.top < top_limit && window.right > 0 && window.bottom > 0;
}

bool position_may_be_restored(int left, int top, int width, int height) {
  // The sums are taken in 64 bits, so a far-off left or top read from the registry cannot overflow
  // an int.
  return left < restored_left_limit && top<top_limit&& static_cast<std::int64_t>(left) + width> 0 &&
         static_cast<std::int64_t>(top) + height > 0;
}

platform::RECT fitted_window(const platform::RECT& work, const platform::RECT& window, const platform::RECT& client) {
  const std::int64_t work_width = static_cast<std::int64_t>(work.right) - work.left;
  const std::int64_t work_height = static_cast<std::int64_t>(work.bottom) - work.top;
  const std::int64_t client_width = static_cast<std::int64_t>(client.right) - client.left;
  const std::int64_t client_height = static_cast<std::int64_t>(client.bottom) - client.top;
  // With a work area of 1920x1040, a window of 1616x1239 and a client of 1600x1200, the frame is
  // 16x39. The height drops to 1040, the width becomes 1600 * 1001 / 1200 + 16 = 1350, and the
  // window lands at left 285, top 0.
  std::int64_t width = static_cast<std::int64_t>(window.right) - window.left;
  std::int64_t height = static_cast<std::int64_t>(window.bottom) - window.top;
  const std::int64_t frame_width = width - client_width;
  const std::int64_t frame_height = height - client_height;
  // An empty client area has no aspect to keep: only the too large side shrinks.
  if (width > work_width) {
    width = work_width;
    if (client_width > 0) height = client_height * (width - frame_width) / client_width + frame_height;
  }
  // Tests the height the width step may already have reduced. If it is still too large, the width
  // is worked out again from the height and comes out smaller, so the first limit still holds.
  if (height > work_height) {
    height = work_height;
    if (client_height > 0) width = client_width * (height - frame_height) / client_height + frame_width;
  }
  const std::int64_t left = work.left + (work_width - width) / 2;
  const std::int64_t top = work.top + (work_height - height) / 2;
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
          static_cast<int>(top + height)};
}

// One sub-key per aspect keeps a wide window's position from overwriting that of a 3x4 one.
std::string App::window_position_key() const {
  return std::string(window_position_root) + (IsWideWindow() ? "\\widescreen" : "\\3x4");
}

void App::save_window_position(platform::HWND window) {
  platform::RECT rect;
  if (!platform::GetWindowRect(window, &rect) || !position_may_be_saved(rect)) return;
  // The size is not stored; restoring combines this corner with whatever size the window has then.
  const std::string text = window_position_text(rect.left, rect.top);
  // A failed write leaves the window to be placed afresh next time.
  static_cast<void>(platform::RegSetValueA(platform::HKEY_CURRENT_USER, window_position_key().c_str(), platform::REG_SZ,
                                           text.c_str(), static_cast<std::uint32_t>(text.size() + 1)));
}

void App::restore_window_position(platform::HWND window) {
  // Where the desktop places windows itself, a move is not honoured.
  if (!platform::windows_can_be_placed()) return;
  char text[position_buffer_size] = {};
  std::int32_t size = position_buffer_size;
  if (platform::RegQueryValueA(platform::HKEY_CURRENT_USER, window_position_key().c_str(), text, &size) !=
      platform::ERROR_SUCCESS) {
    return;
  }
  platform::RECT rect;
  if (!platform::GetWindowRect(window, &rect)) return;
  // The length is bounded by the buffer, so a value that fills it without a terminating zero is
  // not read past its end.
  const std::optional<platform::POINT> position =
      parse_window_position(std::string_view(text, ::strnlen(text, sizeof text)));
  if (!position) return;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (!position_may_be_restored(position->x, position->y, width, height)) return;
  // Taken on another screen, the position may lie off this one.
  platform::POINT at = *position;
  platform::RECT work;
  // When the work area is unknown or the window does not fit it, the stored position is applied
  // unchanged.
  if (platform::SystemParametersInfoA(platform::SPI_GETWORKAREA, 0, &work, 0) &&
      platform::window_fits(work, width, height)) {
    at = platform::place_inside(work, width, height, at);
  }
  platform::MoveWindow(window, at.x, at.y, width, height, platform::TRUE);
}

void App_Impl_::fit_window() {
  platform::HWND window = owner.mHWnd;
  if (window == nullptr || !platform::windows_can_be_placed()) return;
  platform::RECT work;
  platform::RECT outer;
  platform::RECT client;
  if (!platform::SystemParametersInfoA(platform::SPI_GETWORKAREA, 0, &work, 0) ||
      !platform::GetWindowRect(window, &outer) || !platform::GetClientRect(window, &client)) {
    return;
  }
  const platform::RECT fitted = fitted_window(work, outer, client);
  // SWP_NOZORDER makes the call ignore the null insert-after handle, so the window keeps its place
  // in the stacking order.
  platform::SetWindowPos(window, nullptr, fitted.left, fitted.top, fitted.right - fitted.left,
                         fitted.bottom - fitted.top, platform::SWP_NOZORDER);
}

}  // namespace nurax::lark
