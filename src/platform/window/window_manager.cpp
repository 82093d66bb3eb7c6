#include "platform/window/window_manager.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace nurax::platform {
namespace {

// A connection of its own, over XCB: a window that has gone is an error in
// the reply here, where Xlib hands it to the process's error handler, which
// ends the program.
struct Disconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

template <typename Reply>
using ReplyOf = std::unique_ptr<Reply, decltype(&std::free)>;

std::optional<xcb_window_t> check_window_of(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check) {
  xcb_generic_error_t* error = nullptr;
  const ReplyOf<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), &error),
      &std::free);
  // A window that has gone: no manager owns it.
  std::free(error);
  if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
      xcb_get_property_value_length(reply.get()) != sizeof(xcb_window_t)) {
    return std::nullopt;
  }
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace

bool window_manager_runs() {
  int screen_number = 0;
  const Connection connection(xcb_connect(nullptr, &screen_number));
  if (xcb_connection_has_error(connection.get()) != 0) return false;
  xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
  for (int i = 0; i < screen_number && screen.rem > 0; ++i) xcb_screen_next(&screen);
  if (screen.rem == 0) return false;
  // Asked only where it exists: a display where no manager ever ran lacks it.
  constexpr char name[] = "_NET_SUPPORTING_WM_CHECK";
  const ReplyOf<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(connection.get(), xcb_intern_atom(connection.get(), 1, sizeof name - 1, name), nullptr),
      &std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return false;
  const std::optional<xcb_window_t> named = check_window_of(connection.get(), screen.data->root, atom->atom);
  return named && check_window_of(connection.get(), *named, atom->atom) == named;
}

}  // namespace nurax::platform
