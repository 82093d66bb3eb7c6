// The one session through which the game's screens and the in-game view
// reach the campaign model: the level database, the current player, the
// play time, the best-results table and the machine-wide statistics.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/results.h"
#include "platform/file_steps.h"

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::core {

class CampaignPlayer;
class LevelDescriptor;
class Levels;
class Profile;
class Profiles;
class Session_Impl_;
class SkinLookup;

// The id of the one best-results table the game uses.
inline constexpr const char* default_results_table = "A7CCE641-3829-4cbb-B7FA-0FEA98260907";

// The per-user folder of the in-game view's saved games.
std::string autosave_folder();

// Where a session finds and keeps its files. Empty texts take the game's
// own: the configured levels folder ("levels/@dir") and graphics settings
// folder, the machine-wide and the per-user application-data folders.
struct SessionFolders {
  std::string levels;
  std::string graphics;
  // Ends with a separator; "saves\results.bin" and "saves\stats.dat" follow.
  std::string machine_data;
  // Ends with a separator; the saved games lie in its "saves\autosave".
  std::string user_data;
  // The file steps of the results and statistics files (tests inject
  // failing ones); null for the host's.
  platform::FileSteps* steps = nullptr;
};

class Session {
 public:
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Profiles& profiles() const;

  // Makes the profile current (an empty one clears it) and restarts the
  // play time. The name is remembered as the last player; a profile
  // without campaign state gets a new one and the store is saved.
  void set_profile(const boost::shared_ptr<Profile>& profile);
  // Leaves the play time as it is.
  void clear_profile();
  bool has_profile() const;
  boost::shared_ptr<Profile> current_profile() const;
  // The last chosen player ("profiles/@last_logged"): the user
  // configuration's, else the application configuration's; empty when
  // neither has one.
  std::string last_profile_name() const;

  float add_play_time(float seconds);
  float play_time() const;

  const Levels& levels() const;
  // Raises "Attempt to take non-existent level" for an index out of range.
  const LevelDescriptor& level(unsigned index) const;

  // The machine-wide bests over all stages and per sub-level id (created
  // cleared on first use).
  Records& records();
  Records& sub_level_records(const std::string& id);

  // The best-results table: adding saves it and answers the place of the
  // first row whose result equals the new one (0 when none).
  std::int32_t add_result(const ResultEntry& row);
  std::vector<ResultEntry> best_results(std::uint32_t n) const;
  void clear_results();
  // Adds the skin's default rows ("menu/best-results/default/player1" and
  // on, up to the first without a "score").
  void add_default_results(const SkinLookup& skin);

  // The current player's saved game of the current mode; false without a
  // current player.
  bool has_saved_game() const;
  // A failed delete is ignored.
  void delete_saved_game();
  // For a saved game that could not be restored: its bytes are kept as
  // "<file>.damaged" (an older one replaced); when that fails it is deleted.
  // Logged either way.
  void set_aside_saved_game();
  // Empty without a current player. A saved-game id made here is stored
  // with the profiles at once: a file named by an id that only memory
  // knows is lost to the player with the next crash.
  std::string saved_game_path() const;

  // Saves the profile store; a failure is logged and answered false (the
  // state stays in memory and goes with the next save).
  bool save_profiles() const;

  // The statistics body: uint8 version 0, the machine-wide records, then
  // the records per sub-level id.
  void save_records(io::OStream& out) const;
  void load_records(io::IStream& in);
  // "saves\stats.dat" in the machine-wide folder: the stream header, uint8
  // 0, then the statistics body. Saving replaces the file whole and answers
  // false (the old file kept) on failure; loading a missing or damaged file
  // keeps what was read and answers false. A file that the last load could
  // not read whole is kept as "<name>.damaged" before the next save, which
  // is refused when that fails.
  std::string stats_file_path() const;
  bool save_stats_file() const;
  bool load_stats_file();

 protected:
  explicit Session(std::unique_ptr<Session_Impl_> impl);
  ~Session();

 private:
  std::unique_ptr<Session_Impl_> impl_;
};

// The campaign state of the session's current player; null without a
// session or a player.
CampaignPlayer* campaign_player_of(const Session* session);

class SingleSession : public Session {
 public:
  // Loads and checks the level database and opens the best-results file;
  // a level or sub-level without an id, or an id used twice, raises.
  explicit SingleSession(Profiles& profiles, const SessionFolders& folders = {});
  virtual ~SingleSession();
};

}  // namespace nurax::ob::core
