#include "lark/app/app.h"

#include <unistd.h>

#include <boost/make_shared.hpp>

#include "config/config.h"
#include "foundation/log/log.h"
#include "foundation/profile/profile.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/debug/app_debug_tools.h"
#include "framework/resource/framework_resources.h"
#include "framework/services/demo_dialog_recorder.h"
#include "framework/widget/widget_manager.h"
#include "lark/app/animation_functions.h"
#include "lark/app/app_impl.h"
#include "lark/app/screen_system.h"
#include "lark/gui/resource_local_path.h"
#include "lark/gui/skin_settings.h"
#include "lark/path_manager.h"
#include "lark/property_manager_selecter.h"
#include "lark/property_wnd.h"
#include "lark/resource/resource_manager.h"
#include "platform/file_system.h"
#include "platform/thread.h"
#include "resources/group_resource_manager.h"

namespace nurax::lark {

void DummyWidget::Update() { impl_.update(); }

App_Impl_::App_Impl_(App& owner) : owner(owner) {}

App_Impl_::~App_Impl_() {
  if (PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance()) {
    selecter->unregister_property_manager(common_property_manager_id);
    selecter->unregister_property_manager(lang_property_manager_id);
  }
  PropertyManagerSelecter::install(nullptr);
  if (LarkVisualHoldersManager::instance() == &visual_holders) LarkVisualHoldersManager::set_instance(nullptr);
  hidden_widget.reset();
  screen_system.reset();
}

void App_Impl_::update() {
  frame_ms = owner.mUpdateTime;
  if (screen_system) screen_system->calculate();
  if (owner.need_exit()) owner.Shutdown();
}

App::App(bool pin_main_thread) : impl_(std::make_unique<App_Impl_>(*this)) {
  if (pin_main_thread && !platform::bind_current_thread(0)) {
    default_error_log.message() << "Cannot bind the main thread to the first processor";
  }
  // "data/..." and the other relative names are the installation's.
  if (const std::string folder = PathManager::process_path();
      !folder.empty() && ::chdir(platform::host_path(folder).c_str()) != 0) {
    default_error_log.message() << "Cannot make '" << folder << "' the current folder";
  }
  mCompanyName = "Tavrisk";

  // The developer aids, and the crash handler in place of the foundation's
  // once the framework starts.
  SetDebug(std::make_unique<Lark::AppDebugTools>());
  auto demo = std::make_unique<Lark::DemoDialogRecorder>(*this);
  demo->ShareSettings(&impl_->demo_state.mDemoValues);
  SetDemo(std::move(demo));
  SetRenderer(std::make_unique<Lark::D3DInterface>(this));
  auto widgets = std::make_unique<Lark::WidgetManager>(this);
  Lark::WidgetManager& manager_of_widgets = *widgets;
  SetWidgetManager(std::move(widgets));

  auto manager = std::make_unique<ResourceManager>(this);
  manager->set_group_resource_mode([] { return skin_uses_group_resources(); });
  manager->set_local_path([](const std::string& path) { return resource_local_path(path); });
  impl_->resource_manager = manager.get();
  auto resources = std::make_unique<Lark::FrameworkResources>(this);
  resources->SetFrameworkManager(std::move(manager));
  SetResources(std::move(resources));

  impl_->hidden_widget = std::make_unique<DummyWidget>(*impl_);
  manager_of_widgets.AddWidget(impl_->hidden_widget.get());
}

App::~App() {
  {
    ProfileScope scope("lark::~App");
    default_log.message() << "lark::~App()";
    if (impl_->screen_system) {
      impl_->screen_system->reset();
      impl_->screen_system.reset();
    }
    // A widget manager put in place of this one's holds none of them.
    auto* widgets = dynamic_cast<Lark::WidgetManager*>(mWidgetManager.get());
    if (widgets != nullptr && impl_->hidden_widget) widgets->RemoveWidget(impl_->hidden_widget.get());
    impl_->hidden_widget.reset();
    if (impl_->keeps_window_position()) save_window_position(mHWnd);
    // The developer editor's objects go before the widgets are deleted: a
    // shown overlay's widget is the overlay's own.
    impl_->visual_holders.hide();
    PropertyWnd::destroy_instance();
    impl_->unsubclass_window();
    DeleteAllWidgets();
    // Without a loaded configuration there is nothing of the user's to keep,
    // and asking for the product path would fix it without the postfix.
    if (impl_->config_loaded) {
      // Save reports its own failure.
      static_cast<void>(Config::user().save(user_config_path()));
    }
    app_animation::clear_video_image_cache();
    if (resources::GroupResourceManager* group = group_resource_manager()) {
      // The framework's manager and the cursors share what was loaded from
      // the group manager: they let go first, so that the shutdown's report
      // names only what something else still holds.
      if (impl_->resource_manager != nullptr) impl_->resource_manager->DeleteAllResources();
      for (int cursor = 0; cursor < Lark::cursor_count; ++cursor) SetCustomCursor(cursor, nullptr);
      group->write_statistics();
      group->save();
      group->shutdown();
    }
  }
  // The demo file is written after this object is gone.
  if (Lark::GetDemoState() == &impl_->demo_state) Lark::SetDemoState(nullptr);
  if (auto* recorder = dynamic_cast<Lark::DemoRecorder*>(mDemo.get())) recorder->UnshareSettings();
  ProfileScope scope("lark::~App() delete impl");
  impl_.reset();
}

bool App::UpdateApp() {
  ProfileScope scope("App::UpdateApp()");
  bool result = false;
  {
    ProfileScope base("Base::UpdateApp()");
    result = LarkAppBase::UpdateApp();
  }
  // need_exit is asked after every update; where none ran (a paused played
  // demo, a question over it) an end may still be due, one asked for from
  // outside among them.
  if (!result && !mShutdown && need_exit()) Shutdown();
  Stopwatch& inactivity = impl_->inactivity;
  if (mActive) {
    inactivity.stop();
    return result;
  }
  if (inactivity.is_stopped()) {
    inactivity.restart(0);
    inactivity.resume();
  }
  if (inactivity.elapsed_ms() > idle_sleep_after_ms) {
    ProfileScope sleep("sleep");
    mClock->Sleep(idle_sleep_ms);
  }
  return true;
}

boost::shared_ptr<PropertyManagerSelecter> App::create_property_manager_selecter() {
  return boost::make_shared<PropertyManagerSelecter>();
}

ScreenSystem* App::screen_system() const { return impl_->screen_system.get(); }

ResourceManager* App::resource_manager() const { return impl_->resource_manager; }

resources::GroupResourceManager* App::group_resource_manager() const {
  return dynamic_cast<resources::GroupResourceManager*>(Lark::FrameworkResources::ResourceManagerOf(this));
}

std::int64_t App::frame_time() const { return impl_->frame_ms; }

const std::string& App::publisher() const { return impl_->publisher; }

bool App::start_refused() const { return impl_->start_refused; }

void App::set_config_name(const std::string& name) { impl_->config_name = name; }

void App::set_property_file(const std::string& file_name) { impl_->property_file = file_name; }

void App::set_language_property_file(const std::string& file_name) { impl_->language_property_file = file_name; }

}  // namespace nurax::lark
