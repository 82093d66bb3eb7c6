// The data the game cannot start without: the data folder or archive, the
// skin files, the resource list and the text and property files of the
// screens. One that is there must read whole as XML, and a data archive
// must not have been refused when the files were to come from it;
// otherwise the player is told which file is at fault instead of being
// left with a black window or an error in the middle of play.
#pragma once

#include <string>
#include <vector>

namespace nurax::ob {

// The data archive read beside the program when it exists.
inline constexpr const char* data_archive_file = "main.pak";
// The data folder beside the program, read when no archive holds a file.
inline constexpr const char* data_folder_name = "data";

// What to tell the player when neither the data folder nor the archive is
// beside the program (asked before anything is read or written); empty
// otherwise.
std::string game_data_absence();

// What to tell the player when one of the files is missing or damaged;
// empty otherwise. The optional files may be missing: their readers go on
// without their values.
std::string game_data_damage(const std::vector<std::string>& required_files,
                             const std::vector<std::string>& optional_files = {});

}  // namespace nurax::ob
