// An X server of the test's own (Xvfb, picking a free display itself): no
// other program's window takes the keyboard focus from the one under test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace nurax::test {

class PrivateXServer {
 public:
  // Starts the server with one screen of the size ("<width>x<height>x<depth>")
  // and the further options; display_name() stays empty when it did not come up.
  explicit PrivateXServer(const std::string& screen = "1024x768x24", const std::vector<std::string>& options = {});
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":<n>", for DISPLAY.
  const std::string& display_name() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace nurax::test
