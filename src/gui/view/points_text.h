// The floating text of a Points action (the points and a line per feat of
// the shot), with the run records and the chain and combo medals it books.
#pragma once

namespace nurax::ob::logic {
class GameActionPoints;
}

namespace nurax::ob::gui {

class GameDesktop;

// Counts the feats in the active mode's records, books the medals, and
// appends the text to the desktop's render list. Plays no sound.
void show_points(GameDesktop& desktop, const logic::GameActionPoints& points);

}  // namespace nurax::ob::gui
