// A copy that plays beside the one that keeps the saves (a screen saver
// started while the game runs, then played) keeps nothing of its play: the
// player is told once, when play begins, rather than finding out later.
#pragma once

namespace Lark {

// This copy leaves the save set alone because another copy plays on it.
void NoteAnotherCopyKeepsTheSaves();
// Play begins: told once a session when another copy keeps the saves.
void TellWhenPlayIsNotKept();

}  // namespace Lark
