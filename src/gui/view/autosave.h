// The player's autosave: the running sub-level (campaign stage, Game and
// medal row) written to the per-user autosave folder when it is left, and
// read back when the player continues it.
#pragma once

#include <cstdint>
#include <string>

#include "core/stage.h"
#include "gui/view/autosave_seam.h"

namespace nurax::io {
class IStream;
}

namespace nurax::platform {
class FileSteps;
}

namespace nurax::ob::core {
class Session;
}

namespace nurax::ob::gui {

class GameDesktop;

// Written as 2; 0 names the sub-level by id, 1 has no medal row.
inline constexpr std::uint8_t autosave_version = 2;

struct AutosaveOptions {
  // The file steps of the write (tests inject failing ones); null for the
  // host's.
  platform::FileSteps* steps = nullptr;
};

// What precedes the Game in the file: the version and the campaign stage,
// or for version 0 the id of the sub-level.
struct AutosaveHead {
  std::uint8_t version = 0;
  core::Stage stage;
  std::string sub_level_id;
};
// Raises on a stream failure.
AutosaveHead read_autosave_head(io::IStream& in);

// The current player's autosave file; empty, logged, without a player or
// when the name would not be a saved-game id inside the autosave folder. A
// saved-game id made anew is stored with the profiles at once (the session
// does).
std::string autosave_path(core::Session& session);

// Replaces the file whole (temporary file, flush, rename); on success the
// player's saved-game score and stage (counted from 1) follow it and are
// stored with the profiles at once. A failure is logged and leaves the old
// file and the summary as they were.
[[nodiscard]] bool write_autosave(GameDesktop& desktop, const AutosaveOptions& options = {});

// Restored: the pause callback is then raised unless auto-testing. No file,
// a bad header or a file of a newer version (logged) changes nothing; any
// other error puts the campaign stage back and empties the Game and the
// medal row.
[[nodiscard]] AutosaveRead read_autosave(GameDesktop& desktop);

// True when the player's autosave exists and this version can continue it:
// a file of a newer version is not offered (logged), nor what is no file.
[[nodiscard]] bool can_continue_autosave(core::Session& session);

}  // namespace nurax::ob::gui
