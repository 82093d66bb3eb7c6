#include "gui/game_app.h"

#include <charconv>

#include "config/xml_value_map.h"
#include "foundation/log/log.h"
#include "foundation/text.h"
#include "framework/sound/named_sounds.h"
#include "framework/swtri/sw_tri_table.h"
#include "framework/widget/widget_manager.h"
#include "gui/data_folder.h"
#include "gui/game_data_check.h"
#include "gui/screen_system.h"
#include "gui/settings.h"
#include "gui/skin_bridges.h"
#include "lark/gui/path_parts.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/path_manager.h"
#include "lark/plain_name.h"
#include "lark/property_manager_selecter.h"
#include "lark/resource/resource_manager.h"
#include "lark/services/web_statistics.h"
#include "logic/skin_values.h"
#include "platform/app_data_folders.h"
#include "platform/termination_request.h"

namespace nurax::ob {

namespace {

constexpr const char* publisher_file = "Data/publisher.xml";
constexpr const char* profiles_file = "saves\\profiles.dat";
// The folders the game's saves lie in, below the game's folders: the
// players' file, results and statistics in "saves", the autosaves below it.
constexpr const char* saves_sub_folder = "saves";
constexpr const char* autosave_sub_folder = "saves/autosave";
// The other folders the game reads its files in there, as the application
// names them below its product folder: the user's configuration and the
// cached sounds.
constexpr const char* config_sub_folder = "config";
constexpr const char* sound_cache_sub_folder = "cached";
constexpr const char* skin_file = "data/Skin.xml";
constexpr const char* resources_file = "data/resources.xml";
constexpr const char* common_skin_file = "common_skin.xml";
// The framework's cursor number the game's aiming cursor takes.
constexpr int aiming_cursor = 5;

std::string& publisher_folder_value() {
  static std::string folder;
  return folder;
}

// The folder followed by the publisher's, when both are known.
std::string with_publisher(const std::string& folder) {
  if (folder.empty()) return folder;
  const std::string publisher = GameApp::publisher_folder();
  return publisher.empty() ? folder : folder + publisher + "/";
}

}  // namespace

GameApp::GameApp(gui::AppScreensFactory screens_factory)
    : screens_factory_(screens_factory ? std::move(screens_factory) : gui::make_screen_system) {
  set_config_name(internal_name);
  mProductName = product_name;
  mProductVersion = version;
  mTitle = to_wide(mProductName);
  mRegKey = mCompanyName + "\\" + mProductName;
  mVSyncUpdates = true;
  const std::string publisher = publisher_folder();
  lark::PathManager::set_postfix(mCompanyName + "/" + mProductName + (publisher.empty() ? "" : "/" + publisher));
}

GameApp::~GameApp() {
  save_stats();
  // The last event is posted while the application still exists.
  lark::WebStatistics::instance().finish();
  // Screens may hold the players: they go before the profile store, the
  // screen system itself with the adapter.
  if (screens_ != nullptr) screens_->reset();
  // The skins read images from this application's resource manager, which
  // goes with the adapter: nothing may reach it through them afterwards.
  logic::set_skin_values(nullptr);
  lark::destroy_skin();
  lark::destroy_common_skin();
}

void GameApp::Init() {
  mWidth = 800;
  mHeight = 600;
  // Without its data the game would show a black window for ever, and the
  // publisher's folder, named by the data, would be missing from every
  // path written: it stops before the configuration is read or written.
  if (const std::string absence = game_data_absence(); !absence.empty()) {
    // Without the data the publisher's folder is unknown, so the players'
    // file would be written to the wrong folder.
    default_error_log.message() << "No game data: the players are not kept";
    refuse_start(absence);
    return;
  }
  // Without a per-user folder the players are neither read nor kept.
  if (user_data_folder().empty()) default_error_log.message() << "No user data folder: the players are not kept";
  App::Init();
  if (mShutdown) return;

  const std::string configured_data = gui::settings::data_path.value();
  set_data_path(configured_data);
  lark::set_localization(gui::settings::app_lang.value());
  const std::string localized_skin_file = configured_data + lark::localization() + ".xml";
  // Without these the screens cannot be shown or fail on the way: the
  // player learns which file is at fault before anything is shown.
  if (const std::string damage = game_data_damage(
          {skin_file, resources_file, localized_skin_file, language_property_file()}, {data_path(common_skin_file)});
      !damage.empty()) {
    refuse_start(damage);
    return;
  }
  SwitchScreenMode(!gui::settings::screen_full_screen.value(), gui::settings::screen_acceleration_3d.value(), false);
  load_properties();

  lark::set_skin_file(skin_file);
  lark::set_data_folder(configured_data);
  lark::set_localized_skin_file(localized_skin_file);
  lark::set_resources_file(resources_file);
  lark::set_screen_size(gui::settings::screen_lx.value(), gui::settings::screen_ly.value());
  lark::create_skin(resource_manager(), "Init");
  // The simulation reads its medal norms, bonus names and bonus word here.
  logic::set_skin_values(std::make_shared<gui::MainSkinValues>());
  lark::set_common_skin_file(data_path(common_skin_file));
  lark::create_common_skin(resource_manager());

  // The loading screen puts the skin's cursors in place.
  EnableCustomCursors(false);
  lark::set_sfx_volume_percent(gui::settings::sound_volume.value());
  lark::set_music_volume_percent(gui::settings::music_volume.value());
  // A playlist that cannot be read is logged by the player, which then plays nothing.
  static_cast<void>(music_player_.load_playlist(gui::settings::data_music_playlist.value()));
  music_player_.set_mode(1);
  music_player_.play();
  Lark::SWTriInitTable();
  started_at_ = mClock->TimeGetTime();
}

void GameApp::on_save_set_judged() {
  // Read no sooner: the start check has judged the folders on the way, and
  // the file is read through them.
  if (const std::string folder = user_data_folder(); !folder.empty()) profiles_.open(folder + profiles_file);
}

void GameApp::GotFocus() {
  App::GotFocus();
  if (screens_ != nullptr) screens_->set_inactive(false);
}

void GameApp::LostFocus() {
  App::LostFocus();
  if (screens_ != nullptr) screens_->set_inactive(true);
}

bool GameApp::UpdateApp() {
  lark::WebStatistics::instance().update();
  App::UpdateApp();
  music_player_.update();
  return true;
}

void GameApp::on_config_loaded() {
  lark::WebStatistics& statistics = lark::WebStatistics::instance();
  statistics.set_publisher(publisher());
  statistics.set_title(mProductName);
  statistics.set_version(version);
  statistics.set_language(lark::localization());
  statistics.start(lark::PathManager::product_path("ws.dat"));
}

bool GameApp::need_exit() {
  // A signal from outside ends the run without asking, as a confirmed quit
  // does: the running level, the players and the settings are saved on the
  // way out. Whether they were is told once the saves are done.
  if (platform::termination_signal() != 0 && !quit_) {
    default_log.message() << "Ending on " << platform::termination_signal_text() << " without asking";
    quit_ = true;
  }
  if (quit_) return true;
  if (exit_after_ms_ && started_at_ && mClock->TimeGetTime() - *started_at_ >= *exit_after_ms_) return true;
  return screens_ != nullptr && screens_->is_started() && screens_->empty() && screens_->idle();
}

std::unique_ptr<lark::ScreenSystem> GameApp::create_screen_system() {
  std::unique_ptr<gui::AppScreens> made =
      screens_factory_(dynamic_cast<Lark::WidgetManager*>(mWidgetManager.get()), profiles_, *this);
  screens_ = made.get();
  load_stats();
  return made;
}

bool GameApp::can_close() {
  if (screens_ == nullptr) {
    lark::WebStatistics::instance().finish();
    return true;
  }
  if (const auto top = screens_->top(); top && screens_->is_loading_screen(*top)) return true;
  // A confirmation still queued counts as shown: a second request opens none.
  if (const auto coming = screens_->stack_after_commands();
      !coming.empty() && screens_->is_close_confirmation(*coming.back())) {
    return false;
  }
  screens_->show_modal(screens_->make_close_confirmation([this] {
    default_log.message() << "Ending on the window's close request, confirmed";
    on_close_confirmed();
  }));
  return false;
}

bool GameApp::HandleCustomCmdLineParam(const std::string& name, const std::string& value) {
  if (name != exit_after_option) return App::HandleCustomCmdLineParam(name, value);
  std::uint32_t ms = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), ms);
  if (error != std::errc() || end != value.data() + value.size()) return false;
  exit_after_ms_ = ms;
  return true;
}

void GameApp::install_cursors() {
  if (lark::Skin* skin = lark::skin()) {
    // A cursor the skin lacks keeps the system's.
    SetCustomCursor(Lark::cursor_arrow, skin->find_image("cursor/pointer"));
    SetCustomCursor(Lark::cursor_hand, skin->find_image("cursor/hand"));
    SetCustomCursor(Lark::cursor_drag, skin->find_image("cursor/dragging"));
    SetCustomCursor(aiming_cursor, skin->find_image("cursor/aiming"));
  }
  EnableCustomCursors(gui::settings::screen_custom_cursors.value());
}

std::string GameApp::stats_path() const {
  const core::Session* session = screens_ != nullptr ? screens_->session() : nullptr;
  return session != nullptr ? session->stats_file_path() : std::string();
}

void GameApp::load_stats() {
  // A damaged file is logged by the session, which keeps what it had.
  if (core::Session* session = screens_ != nullptr ? screens_->session() : nullptr) {
    static_cast<void>(session->load_stats_file());
  }
}

void GameApp::save_stats() {
  // The session logs why; the old file stays.
  if (const core::Session* session = screens_ != nullptr ? screens_->session() : nullptr) {
    static_cast<void>(session->save_stats_file());
  }
}

std::string GameApp::language_property_file() {
  return data_path("properties_" + lark::plain_localization(gui::settings::app_lang.value()) + ".xml");
}

void GameApp::load_properties() {
  const std::string language_file = language_property_file();
  const std::string common_file = data_path("properties.xml");
  if (lark::LarkPropertyManager* manager = lark::lang_property_manager()) manager->load(language_file);
  if (lark::LarkPropertyManager* manager = lark::common_property_manager()) manager->load(common_file);
  set_language_property_file(language_file);
  set_property_file(common_file);
  // The data folder stays as shipped: what the managers write (developer
  // edits, defaults filled in while running) goes to the user's folder.
  const std::string user_folder = user_data_folder();
  const auto redirect = [&user_folder](lark::LarkPropertyManager* manager, const std::string& file) {
    if (manager == nullptr) return;
    manager->redirect_saves(user_folder.empty() ? std::string() : user_folder + lark::get_file_name(file));
  };
  redirect(lark::lang_property_manager(), language_file);
  redirect(lark::common_property_manager(), common_file);
}

std::string GameApp::publisher_folder() {
  std::string& folder = publisher_folder_value();
  if (!folder.empty()) return folder;
  lark::XmlValueMap values;
  if (!values.load(publisher_file)) return folder;
  const std::string named = values.get("path/@folder");
  if (lark::is_plain_name(named)) {
    folder = named;
  } else {
    default_error_log.message() << "'" << publisher_file << "': the publisher folder '" << named
                                << "' is no plain name; none is used";
  }
  return folder;
}

std::vector<std::string> GameApp::SaveSetKeptFolders() const {
  std::vector<std::string> folders;
  if (const std::string user = user_data_folder(); !user.empty()) {
    for (const char* sub : {saves_sub_folder, autosave_sub_folder, config_sub_folder, sound_cache_sub_folder}) {
      folders.push_back(user + sub);
    }
  }
  if (const std::string machine = machine_data_folder(); !machine.empty()) {
    folders.push_back(machine + saves_sub_folder);
  }
  return folders;
}

std::string GameApp::user_data_folder() { return with_publisher(Lark::GetAppDataFolder()); }

std::string GameApp::machine_data_folder() { return with_publisher(Lark::GetCommonAppDataFolder()); }

core::SessionFolders GameApp::session_folders() {
  core::SessionFolders folders;
  folders.machine_data = machine_data_folder();
  folders.user_data = user_data_folder();
  return folders;
}

gui::AppScreens* GameApp::screens() const { return screens_; }

}  // namespace nurax::ob
