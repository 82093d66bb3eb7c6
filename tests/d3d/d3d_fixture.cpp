/*
 * Prepares the Direct3D tests: a program-wide environment redirects the user's data folder, then
 * each test gets a log file, a window and an initialised module, and DeviceTest adds a device.
 * Set-up runs from log to window to init() to device, and tear-down goes the other way, because
 * the device depends on the module and the window. Two helpers split and compare log lines.
 */
#include "d3d_fixture.h"

#include <cstdlib>
#include <sstream>

#include "d3d/d3d.h"
#include "d3d/d3d_log.h"
#include "d3d/d3d_log_testing.h"
#include "platform/window/requires_display.h"

namespace nurax::g::d3d::test {

namespace {

using namespace platform;

std::string& initial_path() {
  static std::string path;
  return path;
}

// Points the user's data folder of the whole program at a temporary folder,
// so that "d3d.log" never reaches the real one.
class DataFolderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<nurax::test::TempDir>();
    ::setenv("XDG_DATA_HOME", folder_->path().c_str(), 1);
    const char* name = log_channel().file_name();
    initial_path() = name != nullptr ? name : "";
  }
  void TearDown() override {
    testing::reset_log("");
    folder_.reset();
  }

 private:
  std::unique_ptr<nurax::test::TempDir> folder_;
};

// Registered during static initialisation, before the tests start; GoogleTest owns and deletes the
// object.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new DataFolderEnvironment);

LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

const std::string& initial_log_path() { return initial_path(); }

void ModuleTest::SetUp() {
  NURAX_REQUIRE_DISPLAY();
  restart_log();
  // Registered once per process, since a second RegisterClassW with the same name fails.
  static const bool registered = [] {
    WNDCLASSW window_class;
    window_class.lpfnWndProc = procedure;
    window_class.lpszClassName = L"D3dTest";
    return RegisterClassW(&window_class) != 0;
  }();
  ASSERT_TRUE(registered);
  window_ = CreateWindowExW(0, L"D3dTest", L"d3d", WS_POPUP | WS_BORDER, 0, 0, static_cast<int>(screen_width),
                            static_cast<int>(screen_height), nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window_, nullptr);
  init();
}

void ModuleTest::TearDown() {
  // This runs after a skipped or failed SetUp too, when the module or the window may not exist.
  if (d3d_p != nullptr) exit();
  if (window_ != nullptr) DestroyWindow(window_);
  testing::reset_log("");
}

void ModuleTest::restart_log() { testing::reset_log(temp_ / "d3d.log"); }

DeviceModeRequest DeviceTest::windowed_request() const {
  DeviceModeRequest request;
  request.window = window_;
  request.width = screen_width;
  request.height = screen_height;
  request.full_screen = false;
  request.depth_preference = 0;
  return request;
}

void DeviceTest::SetUp() {
  ModuleTest::SetUp();
  // A plain return from the base SetUp does not show whether it skipped or failed, so both are
  // checked before window_ is used.
  if (IsSkipped() || HasFatalFailure()) return;
  mode_.create(windowed_request());
  device_ = std::make_unique<Device>();
  device_->create(mode_);
}

void DeviceTest::TearDown() {
  device_.reset();
  ModuleTest::TearDown();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Searching resumes after each match, so a line wanted twice must occur twice. An empty `wanted`
// gives true.
bool holds_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  auto at = lines.begin();
  for (const std::string& line : wanted) {
    at = std::find(at, lines.end(), line);
    if (at == lines.end()) return false;
    ++at;
  }
  return true;
}

}  // namespace nurax::g::d3d::test
