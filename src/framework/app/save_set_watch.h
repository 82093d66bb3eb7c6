// From the folder check on, the save set's folders are watched: a folder
// moved or swapped for a link while the game runs is written through no
// more, and the player is told, once, where the saves were.
#pragma once

namespace Lark {

// Called once the save set's folders are judged, before anything is made
// there.
void WatchSaveSetFolders();

}  // namespace Lark
