// From the folder check on, the save set's folders are watched: a folder
// moved or swapped for a link while the game runs is written through no
// more, and the player is told, once, where the saves were.
#pragma once

#include <string>
#include <vector>

namespace Lark {

// Called once the save set's folders are judged, before anything is made
// there, with the player's own links the judgement found
// (SaveSetSurvey::own_links).
void WatchSaveSetFolders(const std::vector<std::string>& links = {});

}  // namespace Lark
