#include "gui/view/autosave.h"

#include <exception>
#include <string>

#include "core/campaign_player.h"
#include "core/level_descriptor.h"
#include "core/levels.h"
#include "core/profile.h"
#include "core/session.h"
#include "core/stage.h"
#include "foundation/exception.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_functions.h"
#include "foundation/log/log.h"
#include "foundation/stream/file_stream.h"
#include "gui/settings.h"
#include "gui/view/game_desktop.h"
#include "gui/view/level_builder.h"
#include "gui/view/medal_row_seam.h"
#include "logic/game/game.h"
#include "logic/game/game_setup.h"
#include "platform/file_system.h"

namespace nurax::ob::gui {

namespace {

const LogChannel autosave_log("Gui.Autosave", log_warning_flag, 0);

core::Stage stage_of_sub_level(const core::Levels& levels, const std::string& id) {
  const core::SubLevelDescriptor& sub_level = levels.sub_level_descriptor(id);
  const core::LevelDescriptor& level = levels.level_descriptor(sub_level);
  return core::Stage(static_cast<std::int32_t>(levels.level_index(level)),
                     static_cast<std::int32_t>(level.sub_level_index(sub_level)));
}

// This version would read the file of a newer one wrongly: it is left as
// it is, for the version that wrote it. Bytes without the stream header
// (read as a legacy stream, which has no body lengths) are no autosave of
// any version: they fail as damage.
bool written_by_newer(const io::IStream& in, std::uint8_t version, const std::string& path) {
  if (version <= autosave_version || !in.has_body_lengths()) return false;
  autosave_log.message() << "autosave '" << path << "' was written by a newer version of the game (version "
                         << std::to_string(version) << "); it is left as it is and not continued";
  return true;
}

}  // namespace

AutosaveHead read_autosave_head(io::IStream& in) {
  const int mask = in.exceptions();
  AutosaveHead head;
  try {
    in.exceptions(io::bad_bit | io::short_bit | io::fail_bit);
    io::read_byte(in, head.version);
    if (head.version == 0) {
      in.read_string(head.sub_level_id);
    } else {
      core::read_stage(in, head.stage);
    }
  } catch (...) {
    in.exceptions(mask);
    throw;
  }
  in.exceptions(mask);
  return head;
}

std::string autosave_path(core::Session& session) {
  core::CampaignPlayer* player = core::campaign_player_of(&session);
  if (player == nullptr) return {};
  const std::string path = session.saved_game_path();
  const std::string name = player->saved_game_name();
  const bool single = name.size() == 33 && name.back() == 'S';
  const std::string id = single ? name.substr(0, name.size() - 1) : name;
  // Judged on the name the game adds, not on the folder the player names
  // (which may hold "." or ".." steps of theirs): a saved-game id holds no
  // separator and no step out of the folder.
  if (!core::is_saved_game_id(id) || path.size() <= name.size() || !path.ends_with("/" + name)) {
    autosave_log.message() << "refused the autosave path '" << path << "'";
    return {};
  }
  return path;
}

bool write_autosave(GameDesktop& desktop, const AutosaveOptions& options) {
  core::Session* session = desktop.session();
  core::CampaignPlayer* player = core::campaign_player_of(session);
  if (player == nullptr) return false;
  const std::string path = autosave_path(*session);
  if (path.empty()) return false;
  const core::Stage stage = player->stage();
  logic::Game& game = desktop.game();
  std::string error;
  const bool saved = save_stream_file(
      path,
      [&](io::OStream& out) {
        io::write_byte(out, autosave_version);
        core::write_stage(out, stage);
        game.save(out);
        desktop.medal_row().save(out);
      },
      error, AtomicFileOptions{options.steps});
  if (!saved) {
    autosave_log.message() << error;
    return false;
  }
  player->saved_score() = game.score();
  player->saved_stage() = core::Stage(stage.level() + 1, stage.sub_level() + 1);
  // The continue dialog shows this summary: a crash must not leave the
  // stored profile telling of an older file. A failure is logged there.
  static_cast<void>(session->save_profiles());
  return true;
}

bool can_continue_autosave(core::Session& session) {
  if (!session.has_saved_game()) return false;
  const std::string path = session.saved_game_path();
  // What stands at its name but is no file (a FIFO, a socket) holds no game
  // to offer: it is never opened, and the start told it.
  if (!platform::path_status(path).regular) return false;
  io::IFStream in(path);
  std::uint8_t version = 0;
  io::read_byte(in, version);
  // A file that cannot be read is offered: the level builder sets it aside.
  return !in.good() || !written_by_newer(in, version, path);
}

AutosaveRead read_autosave(GameDesktop& desktop) {
  core::Session* session = desktop.session();
  core::CampaignPlayer* player = core::campaign_player_of(session);
  if (player == nullptr) return AutosaveRead::absent;
  const std::string path = autosave_path(*session);
  if (path.empty() || !file_exists(path)) return AutosaveRead::absent;
  io::IFStream in(path);
  if (!in.is_open() || !in.good()) {
    autosave_log.message() << "autosave '" << path << "' cannot be read";
    return AutosaveRead::failed;
  }

  logic::Game& game = desktop.game();
  const core::Stage kept = player->stage();
  const auto roll_back = [&] {
    player->set_stage(kept);
    game.reset();
    desktop.medal_row().reset();
    // Renderers the partial load made show nothing that stays.
    desktop.clear_renderers();
    desktop.set_draw_clock(game.time());
  };
  try {
    in.exceptions(io::bad_bit | io::short_bit | io::fail_bit);
    const AutosaveHead head = read_autosave_head(in);
    if (written_by_newer(in, head.version, path)) return AutosaveRead::newer;
    desktop.clear_renderers();
    const core::Levels& levels = session->levels();
    const core::Stage stage = head.version == 0 ? stage_of_sub_level(levels, head.sub_level_id) : head.stage;
    if (!levels.contains(stage)) throw_runtime_error(NURAX_HERE, "Incorrect stage in save file");
    player->set_stage(stage);
    logic::GameSetup setup(&game);
    desktop.builder().wire(setup);
    game.load(in);
    desktop.set_draw_clock(game.time());
    if (head.version >= 2) desktop.medal_row().load(in);
    // Bytes after the end are damage: the next save would drop them.
    if (in.rdbuf()->sgetc() != std::char_traits<char>::eof()) {
      throw_runtime_error(NURAX_HERE, "bytes after the end of the saved game");
    }
  } catch (const std::exception& e) {
    // Logged here; the player sees the sub-level start afresh.
    autosave_log.message() << "autosave '" << path << "' not restored: " << e.what();
    roll_back();
    return AutosaveRead::failed;
  } catch (...) {
    // Logged here, as above.
    autosave_log.message() << "autosave '" << path << "' not restored";
    roll_back();
    return AutosaveRead::failed;
  }
  if (!settings::debug_auto_testing.value()) desktop.raise_on_pause();
  return AutosaveRead::restored;
}

}  // namespace nurax::ob::gui
