#include "framework/app/app_test_support.h"

#include <unistd.h>

#include "framework/app/app_data_dir.h"
#include "platform/registry/registry_store.h"
#include "platform/window/message_queue.h"
#include "platform/window/requires_display.h"
#include "platform/window/window.h"

namespace Lark::test {

using namespace nurax::platform;

namespace {

// Sets an environment variable of the process, keeping its old value.
void SaveAndSet(std::vector<std::pair<std::string, std::optional<std::string>>>& saved, const char* name,
                const std::string& value) {
  // Read before setenv, which may invalidate the pointer getenv returned; the text is copied for
  // the same reason. A nullopt records that the name was unset, which is not the same as empty.
  const char* old = std::getenv(name);
  saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
  ::setenv(name, value.c_str(), 1);
}

}  // namespace

bool FakeRenderer::Init(HWND window, bool windowed) {
  // Noted before mStarts is asked, so refused starts appear in mStartModes too.
  mStartModes.push_back(windowed);
  if (!mStarts(windowed)) return false;
  RECT client;
  GetClientRect(window, &client);
  mWidth = mApp.mWidth;
  mHeight = mApp.mHeight;
  mDisplayWidth = client.right;
  mDisplayHeight = client.bottom;
  mRefreshRate = mDisplayRefreshRate;
  mPresentationRect = Rect(0, 0, mDisplayWidth, mDisplayHeight);
  return true;
}

TestApp::TestApp(std::unique_ptr<AppRenderer> renderer)
    : mTestClock(InstallClock()),
      mWidgets(InstallWidgets()),
      mRenderer(InstallRenderer(std::move(renderer))),
      mFakeDemo(InstallDemo()) {
  mProductName = AppTest::ProductName();
  mCompanyName = "Tavrisk";
  mRegKey = "Tavrisk\\LarkTest";
  mWidth = 800;
  mHeight = 600;
  mVariableStep = false;
  SetCommandLineArgs({"lark_test"});
}

TestClock& TestApp::InstallClock() {
  auto clock = std::make_unique<TestClock>();
  // Taken before the move: ownership passes on, but the object stays at its address, so the
  // reference holds as long as the application keeps this clock.
  TestClock& held = *clock;
  SetClock(std::move(clock));
  return held;
}

FakeWidgets& TestApp::InstallWidgets() {
  auto widgets = std::make_unique<FakeWidgets>();
  FakeWidgets& held = *widgets;
  SetWidgetManager(std::move(widgets));
  return held;
}

FakeRenderer* TestApp::InstallRenderer(std::unique_ptr<AppRenderer> renderer) {
  // Stays null when the test brought a renderer, which need not be a FakeRenderer.
  FakeRenderer* fake = nullptr;
  if (!renderer) {
    auto made = std::make_unique<FakeRenderer>(*this);
    fake = made.get();
    renderer = std::move(made);
  }
  SetRenderer(std::move(renderer));
  return fake;
}

FakeDemo& TestApp::InstallDemo() {
  auto demo = std::make_unique<FakeDemo>();
  FakeDemo& held = *demo;
  SetDemo(std::move(demo));
  return held;
}

LRESULT TestApp::Send(UINT message, WPARAM wparam, LPARAM lparam) {
  return SendMessageW(mHWnd, message, wparam, lparam);
}

std::string AppTest::ProductName() {
  // Taken once: a forked child (a death test) is the same program.
  static const std::string name = "LarkTest" + std::to_string(::getpid());
  return name;
}

void AppTest::SetUp() {
  set_registry_file(mTemp / "registry.dat");
  SaveAndSet(mSavedEnvironment, "NURAX_COMMON_DATA", mTemp / "common");
  SaveAndSet(mSavedEnvironment, "XDG_RUNTIME_DIR", mTemp.path().string());
  // The lock of the running copy lies beside the user's saves.
  SaveAndSet(mSavedEnvironment, "XDG_DATA_HOME", mTemp / "data");
  mSavedAppDataDir = GetAppDataDir();
  set_message_box_handler([this](const MessageBoxRequest& request) -> std::optional<MessageBoxAnswer> {
    mBoxes.push_back(request);
    // Seen by death tests, whose boxes stay in the child.
    std::fprintf(stderr, "message box: %s | %s\n", request.title.c_str(), request.text.c_str());
    return default_answer(request);
  });
}

void AppTest::TearDown() {
  set_message_box_handler(nullptr);
  // The program's entry, run by a test, puts in a box that waits for a
  // player; the next test has none.
  nurax::platform::set_fallback_message_box(nullptr);
  SetAppDataDir(mSavedAppDataDir);
  // Newest first: if a name was saved twice, its oldest value is put back last and wins.
  for (auto it = mSavedEnvironment.rbegin(); it != mSavedEnvironment.rend(); ++it) {
    if (it->second) {
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      ::unsetenv(it->first.c_str());
    }
  }
  mSavedEnvironment.clear();
  // Leads the registry out of mTemp, which belongs to this one test.
  set_registry_file(registry_folder() + "/registry.dat");
}

void AppWindowTest::SetUp() {
  NURAX_REQUIRE_DISPLAY();
  AppTest::SetUp();
}

}  // namespace Lark::test
