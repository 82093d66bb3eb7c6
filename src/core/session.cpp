/*
 * Gives the game one access point to the current player, the play records, the best results and
 * the saved game, with the state itself held in the implementation object. Most calls pass
 * straight to that object; the longer ones deal with files. Statistics are loaded and saved as a
 * pair that shares stats_guard, so the outcome of a load decides how the next save treats the old
 * file. A saved game that cannot be restored is moved aside, left alone or deleted, and the player
 * is told which.
 */
#include "core/session.h"

#include <boost/make_shared.hpp>
#include <exception>

#include "core/campaign_player.h"
#include "core/level_descriptor.h"
#include "core/profile.h"
#include "core/session_impl.h"
#include "core/skin_lookup.h"
#include "core/stage.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_functions.h"
#include "foundation/files/load_stream_file.h"
#include "foundation/files/save_notice.h"
#include "foundation/files/set_aside_notice.h"
#include "foundation/log/log.h"
#include "foundation/stream/stream.h"
#include "foundation/text.h"
#include "platform/file_system.h"
#include "platform/save_set.h"
#include "platform/stored_file_guard.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"

namespace nurax::ob::core {

namespace {

constexpr const char* stats_file = "saves\\stats.dat";
constexpr const char* default_results_path = "menu/best-results/default/player";

}  // namespace

Session::Session(std::unique_ptr<Session_Impl_> impl) : impl_(std::move(impl)) {}

Session::~Session() = default;

SingleSession::SingleSession(Profiles& profiles, const SessionFolders& folders)
    : Session(std::make_unique<SingleSession_Impl_>(*this, profiles, folders)) {}

SingleSession::~SingleSession() = default;

Profiles& Session::profiles() const { return impl_->profiles; }

// Restarts the play time even when the same profile is set again, whereas clear_profile leaves the
// time as it is.
void Session::set_profile(const boost::shared_ptr<Profile>& profile) {
  impl_->set_current_profile(profile);
  impl_->play_time = 0.0f;
}

void Session::clear_profile() { impl_->current_profile.reset(); }

bool Session::has_profile() const { return impl_->current_profile != nullptr; }

boost::shared_ptr<Profile> Session::current_profile() const { return impl_->current_profile; }

std::string Session::last_profile_name() const { return impl_->last_profile_name(); }

// The raw pointer does not keep its object alive, so it should not be stored beyond the use of the
// profile. Callers have to test it for null, which is also the answer when there is no session or
// no profile.
CampaignPlayer* campaign_player_of(const Session* session) {
  if (session == nullptr || !session->has_profile()) return nullptr;
  return session->current_profile()->property<CampaignPlayer>().get();
}

float Session::add_play_time(float seconds) { return impl_->play_time += seconds; }

float Session::play_time() const { return impl_->play_time; }

const Levels& Session::levels() const { return impl_->levels; }

const LevelDescriptor& Session::level(unsigned index) const { return impl_->levels.get(index); }

Records& Session::records() { return impl_->records; }

// An unknown id gets a new empty table, which is then saved with the others. The reference ends
// when load_records runs, since reading clears the map first.
Records& Session::sub_level_records(const std::string& id) { return impl_->sub_level_records[id]; }

std::int32_t Session::add_result(const ResultEntry& row) { return impl_->results.add(default_results_table, row); }

std::vector<ResultEntry> Session::best_results(std::uint32_t n) const {
  return impl_->results.top(default_results_table, n);
}

void Session::clear_results() { impl_->results.clear(); }

// Reads "menu/best-results/default/player1", then "player2" and so on, and stops at the first
// number without a score, so a gap in the numbering hides the rows after it. Nothing looks for
// rows already present: a second call enters them all again.
void Session::add_default_results(const SkinLookup& skin) {
  for (unsigned n = 1;; ++n) {
    const std::string path = default_results_path + std::to_string(n);
    if (!skin.attribute_exist(path, "score")) return;
    const std::int32_t score = skin.int_value(path, "score");
    add_result(ResultEntry(to_narrow(skin.text(path)), boost::make_shared<ScoreLevelResult>(score, Stage())));
  }
}

std::string Session::saved_game_path() const { return impl_->saved_game_path(); }

bool Session::save_profiles() const { return impl_->save_profiles(); }

// An empty path means there is no saved game to look for, so it is tested before the file system
// is asked.
bool Session::has_saved_game() const {
  const std::string path = saved_game_path();
  return !path.empty() && file_exists(path);
}

void Session::delete_saved_game() {
  const std::string path = saved_game_path();
  if (!path.empty() && file_exists(path)) delete_file(path);
}

void Session::set_aside_saved_game() {
  const std::string path = saved_game_path();
  if (path.empty() || !file_exists(path)) return;
  const std::string file = platform::host_path(path);
  const std::string kept = platform::StoredFileGuard::damaged_path(file);
  // The player was offered this game: the log alone would leave them
  // wondering why the stage starts afresh.
  // The stage as the Continue dialog showed it, counted from 1.
  CampaignPlayer* player = campaign_player_of(this);
  // Stages shown to the player count from 1, so a level of 0 means there is none to name and the
  // message goes without it.
  const std::string stage =
      player != nullptr && player->saved_stage().level() > 0 ? " (stage " + to_string(player->saved_stage()) + ")" : "";
  const std::string told = "The game in progress" + stage + " could not be restored, so the stage starts afresh. ";
  // Tested before the move, because in this case the file must stay where it is.
  if (platform::passes_over_save_set(file)) {
    // This copy keeps nothing in the saves' folders: the file is neither
    // moved nor deleted, and the box says so.
    io::log_warning.message() << "the saved game '" << path << "' could not be restored; it is left as it is";
    level_not_restored_notice().note(file, told + "The saved game '" + file + "' is left as it is.");
    return;
  }
  // Told as kept only where the move was made.
  if (move_file(path, kept) && !file_exists(path)) {
    io::log_warning.message() << "the saved game '" << path << "' could not be restored; it is kept as '" << kept
                              << "'";
    level_not_restored_notice().note(file, told + "The saved game is kept as '" + kept + "'.");
    return;
  }
  io::log_warning.message() << "the saved game '" << path << "' could not be restored nor kept as '" << kept
                            << "', so it is deleted";
  level_not_restored_notice().note(file, told + "The saved game '" + file + "' could not be kept, so it is deleted.");
  // Left in place, the file would keep has_saved_game true and the same game would be found again.
  delete_file(path);
}

// Writes a version byte, the records of the current play and then the tables by sub-level id.
// load_records has to read them in this same order.
void Session::save_records(io::OStream& out) const {
  io::write_byte(out, std::uint8_t{0});
  write_records(out, impl_->records);
  write_records_by_id(out, impl_->sub_level_records);
}

void Session::load_records(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  read_records(in, impl_->records);
  read_records_by_id(in, impl_->sub_level_records);
}

// The two parts are joined without a separator, so a machine_data that names a folder has to end
// in one.
std::string Session::stats_file_path() const { return impl_->machine_data + stats_file; }

bool Session::save_stats_file() const {
  const std::string path = stats_file_path();
  std::string error;
  std::string kept;
  // The guard gets its turn before the write, while the old file still exists and can be kept. If
  // it cannot be kept, nothing is written and the old file stays.
  if (!impl_->stats_guard.before_save(path, error, kept, impl_->steps)) {
    static_cast<void>(save_notice().note_not_replaced(platform::host_path(path), platform::last_error()));
    io::log_warning.message() << "statistics not saved: " << error;
    return false;
  }
  if (!kept.empty()) io::log_warning.message() << "'" << path << "' was not read whole; it is kept as '" << kept << "'";
  const bool saved = save_stream_file(
      path,
      [this](io::OStream& out) {
        // This byte versions the file and is separate from the one save_records writes. The body
        // thus starts with three zero bytes, from here, save_records and write_records, followed
        // by has_data.
        io::write_byte(out, std::uint8_t{0});
        save_records(out);
      },
      error, AtomicFileOptions{impl_->steps});
  if (!saved) io::log_warning.message() << error;
  return saved;
}

bool Session::load_stats_file() {
  const std::string path = stats_file_path();
  platform::remove_stale_temporary_files(platform::host_path(path));
  std::string error;
  const StreamFileLoad loaded = load_stream_file(
      path, io::bad_bit | io::short_bit | io::fail_bit,
      [this](io::IStream& in) {
        std::uint8_t version = 0;
        io::read_byte(in, version);
        load_records(in);
      },
      error, impl_->steps);
  // Recorded after each load, whatever its outcome, because save_stats_file relies on it to know
  // whether the old file must be kept first.
  impl_->stats_guard.set(found_of(loaded));
  if (loaded == StreamFileLoad::damaged || loaded == StreamFileLoad::unreadable) {
    // Reported here; the caller keeps the records it had.
    io::log_warning.message() << error;
  }
  // An absent file also answers false, but without a warning, since only damaged and unreadable
  // files are logged.
  return loaded == StreamFileLoad::whole;
}

}  // namespace nurax::ob::core
