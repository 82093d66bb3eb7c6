// The game's writable data folders, as the framework names them. Each ends
// with '/', so that names such as "saves\profiles.dat" follow directly.
#pragma once

#include <string>

namespace Lark {

// The per-user folder: $XDG_DATA_HOME/Tavrisk/Ostrel/ (or under
// ~/.local/share); empty when no home is known.
std::string GetAppDataFolder();
// The machine-wide folder: the common data root (platform/folders.h)
// followed by Tavrisk/Ostrel/; empty when it is unknown.
std::string GetCommonAppDataFolder();

}  // namespace Lark
