// A folder the player names with "." or ".." steps, named as the kernel
// reaches it, so that every part of the game names it alike.
#pragma once

#include <string>

namespace nurax::platform {

// The absolute path without "." and ".." steps, naming the folder the
// kernel reaches: a ".." takes back the name before it, and where that name
// is a link, the link's text takes its place first (the kernel takes ".."
// from where the link leads). The player's links on the way stay as they
// are named. Such a link is reached one name at a time from folders held
// open and read in the one that holds it, so that no exchange meanwhile
// chooses the name; and what the walk of the save set would judge on the
// way to it and to where it leads is judged as that walk judges it: each
// folder passed (passes_on_way; the folders that hold `home` are the
// walk's to leave alone) and each link. The path is given back as it is
// where any of that is another user's or others may change it (the walk
// then tells it as it stands), where it cannot be followed, where it is
// relative, or where more than 40 links are met.
[[nodiscard]] std::string named_as_reached(const std::string& path, const std::string& home = {});

// named_as_reached, asked once for each path with such steps: a link the
// player changes while the game runs does not move the folder away from
// what was judged at start.
[[nodiscard]] std::string named_once_as_reached(const std::string& path, const std::string& home = {});

}  // namespace nurax::platform
