#include "testkit/x_server_filler.h"

#include <X11/Xlib.h>

namespace nurax::test {

XServerFiller::XServerFiller(const std::string& display) {
  // A server takes at most a few thousand clients.
  constexpr std::size_t most = 4096;
  while (clients_.size() < most) {
    Display* client = XOpenDisplay(display.c_str());
    if (client == nullptr) break;
    clients_.push_back(client);
  }
}

XServerFiller::~XServerFiller() { release(clients_.size()); }

void XServerFiller::release(std::size_t count) {
  for (; count > 0 && !clients_.empty(); --count) {
    XCloseDisplay(static_cast<Display*>(clients_.back()));
    clients_.pop_back();
  }
}

}  // namespace nurax::test
