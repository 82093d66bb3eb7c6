// A launcher that keeps what it was asked to open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/url_launcher.h"

namespace nurax::test {

class RecordingLauncher : public ob::UrlLauncher {
 public:
  void open(const std::string& address) override {
    opened.push_back(address);
    if (on_open) on_open();
  }

  std::vector<std::string> opened;
  std::function<void()> on_open;
};

}  // namespace nurax::test
