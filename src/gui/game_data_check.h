// The data the game cannot start without: the skin files and the resource
// list. One that is there must read whole as XML, and a data archive must
// not have been refused when the files were to come from it; otherwise the
// player is told which file is at fault instead of being left with a black
// window.
#pragma once

#include <string>
#include <vector>

namespace nurax::ob {

// The data archive read beside the program when it exists.
inline constexpr const char* data_archive_file = "main.pak";

// What to tell the player when one of the files is damaged, or missing
// while the archive was refused; empty otherwise. A file that is simply
// missing is left to the readers, which go on without its values.
std::string game_data_damage(const std::vector<std::string>& required_files);

}  // namespace nurax::ob
