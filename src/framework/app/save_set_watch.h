// From the folder check on, the save set's folders are watched: a folder
// moved or swapped for a link while the game runs is written through no
// more, and the player is told, once, where the saves were.
#pragma once

#include "platform/save_set.h"

namespace Lark {

// Called once the save set's folders are judged, before anything is made
// there, with the player's own links the judgement found and the folders it
// judged (SaveSetSurvey::own_links, judged).
void WatchSaveSetFolders(const nurax::platform::JudgedSaveSet& judged = {});

}  // namespace Lark
