// Fixtures of the Direct3D wrapper's tests: a window with the module's
// adapters enumerated and "d3d.log" in a temporary folder, and the same with
// a windowed Device of 800 x 600 on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "d3d/device.h"
#include "d3d/device_mode.h"
#include "platform/window/window.h"
#include "testkit/temp_dir.h"

namespace nurax::g::d3d::test {

inline constexpr std::uint32_t screen_width = 800;
inline constexpr std::uint32_t screen_height = 600;

// The path "d3d.log" had before any test moved it.
const std::string& initial_log_path();

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What "d3d.log" holds so far.
  std::string log_text() const { return temp_.read("d3d.log"); }
  // Starts "d3d.log" afresh.
  void restart_log();

  nurax::test::TempDir temp_;
  platform::HWND window_ = nullptr;
};

class DeviceTest : public ModuleTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Windowed, no depth buffer, as the framework asks.
  DeviceModeRequest windowed_request() const;

  DeviceMode mode_;
  std::unique_ptr<Device> device_;
};

// Lines of a text, without their line breaks.
std::vector<std::string> lines_of(const std::string& text);
// Whether the lines hold `wanted` in this order (other lines may come between).
bool holds_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted);

}  // namespace nurax::g::d3d::test
