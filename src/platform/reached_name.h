// A folder the player names with "." or ".." steps, named as the kernel
// reaches it, so that every part of the game names it alike.
#pragma once

#include <string>

namespace nurax::platform {

// The absolute path without "." and ".." steps, naming the folder the
// kernel reaches: a ".." takes back the name before it, and where that name
// is a link, the link's text takes its place first (the kernel takes ".."
// from where the link leads). The player's links on the way stay as they
// are named. The path is given back as it is where it is relative, where a
// link before a ".." is not theirs (nor the superuser's) or stands in a
// folder another may change, or where more than 40 links are met: the walk
// of the save set then judges it and tells it as it stands.
[[nodiscard]] std::string named_as_reached(const std::string& path);

// named_as_reached, asked once for each path with such steps: a link the
// player changes while the game runs does not move the folder away from
// what was judged at start.
[[nodiscard]] std::string named_once_as_reached(const std::string& path);

}  // namespace nurax::platform
