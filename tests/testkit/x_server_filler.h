// Clients an X server takes from the test until it has no room for another:
// how a display looks while many programs start at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace nurax::test {

class XServerFiller {
 public:
  // Connects to the display until it turns a client away.
  explicit XServerFiller(const std::string& display);
  ~XServerFiller();
  XServerFiller(const XServerFiller&) = delete;
  XServerFiller& operator=(const XServerFiller&) = delete;

  std::size_t held() const { return clients_.size(); }
  // Closes `count` of the clients (all there are, at most).
  void release(std::size_t count);

 private:
  std::vector<void*> clients_;  // Display*
};

}  // namespace nurax::test
