// The game's data folder: one process-wide folder, set once at start-up
// from the configuration and normalised, before which relative data paths
// are put.
#pragma once

#include <string>

namespace nurax::ob {

// In place: lower case, '/' separators, a trailing '/', and each "x/.."
// removed (a drive prefix "c:" is kept). A leading "." is taken from the
// current folder. An empty folder stays empty; a folder that reduces to
// nothing becomes "./".
void normalize_folder(std::string& folder);

// Stores the folder normalised.
void set_data_path(const std::string& folder);
// The data folder followed by the relative path (the data folder alone
// before set_data_path: empty).
std::string data_path(const std::string& relative);

}  // namespace nurax::ob
