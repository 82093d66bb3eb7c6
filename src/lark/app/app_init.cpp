// nurax::lark::App's start-up: the configuration, the framework's Init with
// the group resource manager and its loaders, then the adapter's services.
#include "config/config.h"
#include "foundation/files/file_functions.h"
#include "foundation/files/save_notice.h"
#include "foundation/log/log.h"
#include "framework/app/path_functions.h"
#include "framework/app/save_set_watch.h"
#include "framework/debug/app_debug_tools.h"
#include "framework/resource/framework_resources.h"
#include "framework/sound/dsound_manager.h"
#include "framework/sound/resource_sound.h"
#include "framework/swtri/sw_tri_table.h"
#include "lark/app/animation_functions.h"
#include "lark/app/app.h"
#include "lark/app/app_impl.h"
#include "lark/app/config_file_names.h"
#include "lark/app/fatal_error.h"
#include "lark/app/publisher_file.h"
#include "lark/app/screen_system.h"
#include "lark/app/update_period.h"
#include "lark/app_options.h"
#include "lark/gui/grm_loading_screen.h"
#include "lark/gui/skin_settings.h"
#include "lark/path_localizer.h"
#include "lark/path_manager.h"
#include "lark/property_manager_selecter.h"
#include "lark/resource/resource_a3d.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/system_error.h"
#include "platform/window/window.h"
#include "resources/group_resource_manager.h"

namespace nurax::lark {

namespace {

constexpr const char* grm_file_name = "grm.dat";
constexpr const char* installed_grm_file = "data/grm.dat";
constexpr std::int32_t group_loader_threads = 4;
constexpr const char* no_user_folder_text =
    "There is no folder of yours for the settings, players and saved games. Set HOME to your home folder, "
    "or XDG_DATA_HOME to a folder you can write to, and start the game again.";

// A folder that cannot be made shows as the failed save, which is logged;
// its refusal is told to the player as the save's would be.
void save_with_folders(const Config& store, const std::string& file_name) {
  if (!create_directories_for(file_name)) {
    const std::uint32_t code = platform::last_error();  // before anything else can change it
    static_cast<void>(save_notice().note(platform::host_path(file_name), code, SavedData::settings));
  }
  static_cast<void>(store.save(file_name));
}

}  // namespace

void App::Init() {
  // Every file of the user's goes below this folder; without it they would
  // land beside the program, so nothing starts (and nothing is written).
  if (PathManager::user_path().empty()) {
    refuse_start(no_user_folder_text);
    return;
  }
  CheckSaveSetFolders();
  Lark::WatchSaveSetFolders(mJudgedSaveSet);
  on_save_set_judged();
  // Only now, when this copy knows whether it may write there.
  PathManager::make_product_folder();
  PropertyManagerSelecter::install(create_property_manager_selecter());
  load_config();

  // The update period and the loop mode travel in demos: they are taken in
  // BeforeMakeWindow, once the command line and the demo file are read.
  mAllowSleep = app_options::allow_sleep();
  mRegKey = mCompanyName + "\\" + mProductName;
  if (auto* diagnostics = dynamic_cast<Lark::AppDebugTools*>(mDebug.get())) {
    diagnostics->mReportServer = app_options::report_server();
  }

  LarkAppBase::Init();
  // Only the copy that holds the lock gets here: a second one, ended in
  // Init, would write its copy over the running one's.
  save_with_folders(Config::user(), user_config_path());

  impl_->screen_system = create_screen_system();
  // Screens that name resource groups wait for them on the loading screen.
  install_grm_loading_screen();
  LarkVisualHoldersManager::set_instance(app_options::use_visual_property_holders() ? &impl_->visual_holders : nullptr);
  if (PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance()) {
    selecter->register_property_manager(common_property_manager_id, impl_->property_file);
    selecter->register_property_manager(lang_property_manager_id, impl_->language_property_file);
  }
  if (auto* sounds = dynamic_cast<Lark::DSoundManager*>(mSoundManager.get())) {
    sounds->SetCacheFolder(PathManager::product_path("cached"));
  }
  Lark::SWTriInitTable();
}

void App::BeforeMakeWindow() {
  impl_->demo_state.mRecording = mRecording;
  // A demo played to its end keeps its settings for the live play after it.
  impl_->demo_state.mPlaying = mPlaying;
  Lark::SetDemoState(&impl_->demo_state);
  // The update period and the loop mode, which demos carry.
  const std::int64_t period = update_period_ms(app_options::dt());
  impl_->frame_ms = period;
  mFrameTime = static_cast<int>(period);
  mVariableStep = !app_options::dt_fixed();
  LarkAppBase::BeforeMakeWindow();
}

void App::refuse_start(const std::string& text) {
  impl_->start_refused = true;
  show_fatal_error(mProductName + " cannot start", text, mHWnd);
  Shutdown();
}

void App::load_config() {
  // The user's copy of the publisher file comes first: the installation is
  // never written, so a completed file lives in the game's own data folder
  // (the publisher is not known yet: it is read from this file).
  const std::string user_folder = PathManager::user_path();
  const std::string own_folder = user_folder + mCompanyName + "/" + mProductName + "/";
  read_publisher_file(user_folder.empty() ? std::string() : own_folder + publisher_file_name, publisher_file_name,
                      impl_->publisher);
  PathManager::set_postfix(mCompanyName + "/" + mProductName + "/" + impl_->publisher);

  if (impl_->config_loaded) return;
  impl_->config_loaded = true;

  Config& application = Config::application();
  if (!application.load(application_config_path())) {
    default_log.message() << "Cannot load application configuration file";
  }
  // Keys the shipped file lacks keep their defaults in memory: the
  // installation's file is not rewritten.
  static_cast<void>(application.load_values());

  Config& user = Config::user();
  if (!user.load(user_config_path()) && !user.load(user_config_fallback_path())) {
    default_log.message() << "Cannot load user configuration file";
  }
  static_cast<void>(user.load_values());

  on_config_loaded();
}

const std::string& App::application_config_path() {
  if (!impl_->application_config_path) {
    impl_->application_config_path = application_config_file(PathManager::process_path(), impl_->config_name);
  }
  return *impl_->application_config_path;
}

const std::string& App::user_config_fallback_path() {
  if (!impl_->user_config_fallback_path) {
    impl_->user_config_fallback_path = user_config_fallback_file(PathManager::process_path(), impl_->config_name);
  }
  return *impl_->user_config_fallback_path;
}

const std::string& App::user_config_path() {
  if (!impl_->user_config_path) {
    const std::string stem = Lark::GetFileName(platform::executable_path(), true);
    impl_->user_config_path = PathManager::product_path(user_config_relative_file(impl_->config_name, stem));
  }
  return *impl_->user_config_path;
}

void App::CreateResourceManager() {
  Lark::FrameworkResources* resources = Lark::FrameworkResources::Of(this);
  if (resources == nullptr) return;
  auto manager = std::make_unique<resources::GroupResourceManager>();
  resources::GroupResourceManager& group = *manager;
  resources->SetResourceManager(std::move(manager));
  group.set_loader_thread_count(group_loader_threads);
  // Even while "grm.dat" is being made for the data folder it is written to
  // the product folder only; it is copied into the data by hand.
  const std::string own_file =
      PathManager::product_path(app_options::grm_create() ? installed_grm_file : grm_file_name);
  group.start(own_file, installed_grm_file, impl_->grm_version);
}

void App::RegisterResourceLoaders() {
  if (resources::GroupResourceManager* group = group_resource_manager()) {
    group->register_loader(ResourceA3d::type_name, std::make_shared<ResourceA3dLoader>(app_animation::a3d_functions()));
    group->register_loader(sound_resource_type, std::make_shared<ResourceSoundLoader>());
    if (!localization().empty()) group->set_path_localizer(new PathLocalizer(localization()));
  }
  LarkAppBase::RegisterResourceLoaders();
}

}  // namespace nurax::lark
