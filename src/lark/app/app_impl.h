// The private part of nurax::lark::App and its hidden per-frame widget.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/demo_state.h"
#include "foundation/profile/stopwatch.h"
#include "framework/widget/widget.h"
#include "lark/lark_visual_holders_manager.h"
#include "platform/window/window.h"

namespace nurax::lark {

class App;
class App_Impl_;
class ResourceManager;
class ScreenSystem;

// Runs the application's per-update step once per update pass of the
// widget manager; it has no size and draws nothing.
class DummyWidget : public Lark::Widget {
 public:
  explicit DummyWidget(App_Impl_& impl) : impl_(impl) {}
  void Update() override;

 private:
  App_Impl_& impl_;
};

class App_Impl_ {
 public:
  explicit App_Impl_(App& owner);
  ~App_Impl_();
  App_Impl_(const App_Impl_&) = delete;
  App_Impl_& operator=(const App_Impl_&) = delete;

  // The length of this update, the screens' step, then the exit check.
  void update();

  // The window procedure's parts (window_procedure.cpp).
  void subclass_window();
  void unsubclass_window();
  void developer_key(platform::WPARAM key);
  void toggle_property_window();
  // Whether the window position is kept: the setting is on, the property
  // window is open and the application is windowed.
  bool keeps_window_position() const;
  // Shrinks the window into the desktop's work area, keeping the client
  // area's aspect, and centres it there.
  void fit_window();

  App& owner;
  std::unique_ptr<ScreenSystem> screen_system;
  ResourceManager* resource_manager = nullptr;  // owned by the framework's resources
  LarkVisualHoldersManager visual_holders;
  Stopwatch inactivity;
  std::int64_t frame_ms = 10;
  std::int32_t grm_version = 0;
  platform::WNDPROC old_window_procedure = nullptr;  // until the window is subclassed
  std::string config_name = "config";
  std::string property_file = "xml/properties.xml";
  std::string language_property_file;
  std::string publisher;
  bool config_loaded = false;
  bool start_refused = false;  // no folder of the user's to keep files in
  bool window_placed = false;  // a windowed main window was placed in this run
  std::unique_ptr<DummyWidget> hidden_widget;
  // What the settings that demos carry see of the application's demo: its
  // values live here and in the demo file's settings part.
  Lark::DemoState demo_state;
  std::optional<std::string> application_config_path;
  std::optional<std::string> user_config_path;
  std::optional<std::string> user_config_fallback_path;
};

}  // namespace nurax::lark
