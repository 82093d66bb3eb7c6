// Where the program and its per-user and machine-wide data live.
#pragma once

#include <string>

namespace nurax::platform {

// The folder below the data roots that holds the game's own data.
inline constexpr const char* product_sub_folder = "Tavrisk/Ostrel";

// The executable's full path (/proc/self/exe); empty when unknown.
std::string executable_path();

// Home (~) below is $HOME when that is an absolute path, else the user's home
// from the password database; with neither, the folders under it are empty.
// It and the XDG roots below are named as the kernel reaches them, without
// "." or ".." steps (reached_name.h).
std::string home_folder();

// The per-user application-data root: $XDG_DATA_HOME, else ~/.local/share.
// The game's data lives in its product_sub_folder.
std::string user_data_root();
// The machine-wide application-data root: $NURAX_COMMON_DATA when set, else
// the folder "common" in the game's per-user folder (one user owns this
// machine's copy of the game, and the game keeps to its own folder).
std::string common_data_root();
// The per-user configuration root: $XDG_CONFIG_HOME, else ~/.config.
std::string user_config_root();
// The game's per-user configuration folder (the settings store's):
// user_config_root() + "/" + product_sub_folder; empty without a root.
std::string user_config_folder();
// The per-user state root: $XDG_STATE_HOME, else ~/.local/state.
std::string user_state_root();
// The per-user folder for logs and crash reports:
// user_state_root() + "/" + product_sub_folder; empty without a root. It is
// reached as the save set's roots are (state_folder.h).
std::string user_state_folder();

// The temporary folder ($TMPDIR, else /tmp), ending with '/'.
std::string temp_folder();
// The current folder; empty when it cannot be read.
std::string current_folder();

}  // namespace nurax::platform
