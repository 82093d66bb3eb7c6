/*
 * Ties the application settings to their "app/@" keys and defaults and hands out their values. One
 * static object holds them; app_settings() gives access to the object itself, while the functions
 * in app_options read a single value from it on each call.
 */
#include "lark/app_options.h"

namespace nurax::lark {

namespace {

// Constructed before main, so the keys are registered when the application
// store is loaded.
AppSettings process_settings(Config::application());

}  // namespace

// Each initialiser names the store, the key and the default. The default period of 0.032 seconds
// comes to 32 milliseconds in update_period_ms().
AppSettings::AppSettings(Config& store)
    : grm_create(store, "app/@grm_create", false),
      dt(store, "app/@dt", 0.032f),
      dt_fixed(store, "app/@dt_fixed", false),
      allow_sleep(store, "app/@allow_sleep", true),
      use_visual_property_holders(store, "app/@use_visual_property_holders", false),
      mouse_hover_time(store, "app/@mouse_hover_time", -1),
      save_window_pos(store, "app/@save_window_pos", false),
      report_server(store, "app/@report_server", std::string()) {}

AppSettings& app_settings() { return process_settings; }

namespace app_options {

bool grm_create() { return process_settings.grm_create.value(); }
float dt() { return process_settings.dt.value(); }
bool dt_fixed() { return process_settings.dt_fixed.value(); }
bool allow_sleep() { return process_settings.allow_sleep.value(); }
bool use_visual_property_holders() { return process_settings.use_visual_property_holders.value(); }
int mouse_hover_time() { return process_settings.mouse_hover_time.value(); }
bool save_window_pos() { return process_settings.save_window_pos.value(); }
std::string report_server() { return process_settings.report_server.value(); }

}  // namespace app_options

}  // namespace nurax::lark
