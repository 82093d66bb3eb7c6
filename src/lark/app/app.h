// nurax::lark::App, the adapter's application, from which the game's derives:
// start-up in the adapter's order, the screens' per-update step, the idle
// throttle and the ordered teardown.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/app/lark_app_base.h"
#include "platform/win_types.h"

namespace nurax::resources {
class GroupResourceManager;
}

namespace nurax::lark {

class App_Impl_;
class PropertyManagerSelecter;
class ResourceManager;
class ScreenSystem;

class App : public Lark::LarkAppBase {
 public:
  // Inactive this long, every update step is followed by a sleep.
  static constexpr std::uint64_t idle_sleep_after_ms = 5000;
  static constexpr std::uint32_t idle_sleep_ms = 10;

  // Installs the renderer, the widget manager and the adapter's resource
  // manager, and makes the executable's folder the current one. Binding the
  // main thread to the first processor is off unless asked for: threads
  // started later would inherit the binding.
  explicit App(bool pin_main_thread = false);
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Makes the window, then the sound manager unless one exists; lays the
  // screens out again, takes over the window's procedure and places it.
  void MakeWindow() override;
  // Keeps the window's position first while the property window is used.
  void SwitchScreenMode(bool windowed, bool second, bool force) override;
  // The group resource manager with four loader threads and "grm.dat".
  void CreateResourceManager() override;
  // Animations, sounds, the language's path localizer, then images and fonts.
  void RegisterResourceLoaders() override;
  // The framework's Init has settled whether a demo records or plays (and
  // read the demo file): the settings that demos carry are taken now, the
  // update period and the loop mode first. Derived applications that
  // replace it call it.
  void BeforeMakeWindow() override;
  // Derived applications call it from their own Init. Without a per-user
  // folder it tells the user what to set and shuts down, having written
  // nothing: the files would otherwise land in the installation.
  void Init() override;
  // Derived applications call it from their own UpdateApp.
  bool UpdateApp() override;

  virtual boost::shared_ptr<PropertyManagerSelecter> create_property_manager_selecter();
  // Called in Init once the save set's folders are judged and watched,
  // before anything is made or read there: the first file of the save set
  // is read now, through the folders judged (before the check a name on
  // the way may lead anywhere).
  virtual void on_save_set_judged() {}
  // Called once the configuration files are loaded.
  virtual void on_config_loaded() {}
  // Asked after every update of the screens, and after each call of
  // UpdateApp that ran none; true shuts the application down.
  virtual bool need_exit() = 0;
  virtual std::unique_ptr<ScreenSystem> create_screen_system() = 0;
  // Asked when the window is to close.
  virtual bool can_close() { return true; }

  // The main window's procedure once the application has taken it over:
  // asks can_close before a close, acts on the developer keys and passes
  // every message on to the screens.
  static platform::LRESULT window_procedure(platform::HWND window, platform::UINT message, platform::WPARAM wparam,
                                            platform::LPARAM lparam);
  // The registry key of the window position for the window's aspect.
  std::string window_position_key() const;
  // The window's position in the registry; registry failures are silent.
  void save_window_position(platform::HWND window);
  void restore_window_position(platform::HWND window);

  // Null before Init.
  ScreenSystem* screen_system() const;
  ResourceManager* resource_manager() const;
  // Null before Init.
  resources::GroupResourceManager* group_resource_manager() const;
  // The length of the current update in milliseconds.
  std::int64_t frame_time() const;
  const std::string& publisher() const;
  // Init found no per-user folder, or the game its data unusable, and shut
  // the application down.
  bool start_refused() const;

  // Tells the player why the game cannot start (logged too, in an error
  // box) and shuts the application down; start_refused answers true after.
  void refuse_start(const std::string& text);

  // The stem of the configuration file names ("config" until set).
  void set_config_name(const std::string& name);
  void set_property_file(const std::string& file_name);
  void set_language_property_file(const std::string& file_name);

  // Each computed on first use and kept.
  const std::string& application_config_path();
  const std::string& user_config_path();
  const std::string& user_config_fallback_path();

 private:
  void load_config();

  std::unique_ptr<App_Impl_> impl_;
};

}  // namespace nurax::lark
