#include "testkit/x_server_filler.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace nurax::test {

XServerFiller::XServerFiller(const std::string& display) {
  // A server takes at most a few thousand clients. A loaded machine can
  // turn a connection away now and then for another cause (seen once on
  // the first): full is what turns many away in a row.
  constexpr std::size_t most = 4096;
  constexpr int refusals_when_full = 20;
  for (int refused = 0; clients_.size() < most && refused < refusals_when_full;) {
    Display* client = XOpenDisplay(display.c_str());
    if (client == nullptr) {
      ++refused;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    refused = 0;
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
