// The adapter's application settings ("app/@..." in the application
// configuration): timing, developer switches, the window position and the
// crash report server. The update period, the fixed-step switch and the
// hover time travel in demos.
#pragma once

#include <string>

#include "config/config_value.h"

namespace nurax::lark {

// The settings of one configuration store; the process's own object
// registers them in the application store before the program starts.
struct AppSettings {
  explicit AppSettings(Config& store);

  // true: "grm.dat" is read from and written to the data folder.
  ConfigValueReadOnly<bool> grm_create;
  // The update period in seconds.
  DemoConfigValueReadOnly<float> dt;
  // true: the framework's fixed-step loop; false: its variable-step loop.
  DemoConfigValueReadOnly<bool> dt_fixed;
  ConfigValueReadOnly<bool> allow_sleep;
  // true: the developer overlay of property-holder rectangles is on.
  ConfigValueReadOnly<bool> use_visual_property_holders;
  // Milliseconds before a hovered control reacts; -1: the system's time.
  DemoConfigValueReadOnly<int> mouse_hover_time;
  // true: the window position is kept in the registry.
  ConfigValueReadOnly<bool> save_window_pos;
  // Where crash reports may be uploaded (an https address); empty: no upload
  // is offered.
  ConfigValueReadOnly<std::string> report_server;
};

// The process's settings, in the application store.
AppSettings& app_settings();

// Their values once the application store is loaded; the demo-carried ones
// are recorded into or replayed from a demo on their first call.
namespace app_options {

bool grm_create();
float dt();
bool dt_fixed();
bool allow_sleep();
bool use_visual_property_holders();
int mouse_hover_time();
bool save_window_pos();
std::string report_server();

}  // namespace app_options

}  // namespace nurax::lark
