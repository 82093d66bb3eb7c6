// A sound output for tests that keeps the names of the sounds played (the
// file's stem: "sounds/bomb.ogg" is "bomb") and the handles stopped.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "gui/view/desktop_sounds.h"

namespace nurax::ob::gui::test {

class SoundLog : public SoundOutput {
 public:
  int play(const std::string& path, bool, bool) override {
    played.push_back(std::filesystem::path(path).stem().string());
    return static_cast<int>(played.size());
  }
  void stop(int handle) override { stopped.push_back(handle); }
  void set_volume_percent(int, int) override {}
  void set_volume(int, double) override {}

  std::vector<std::string> played;
  std::vector<int> stopped;
};

}  // namespace nurax::ob::gui::test
