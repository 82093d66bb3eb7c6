// What the game desktop asks of the medal row (the row of medals won in the
// sub-level); make_medal_row gives the MedalRow of medal_row.h.
#pragma once

#include <memory>

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::logic {
struct MedalId;
}

namespace nurax::ob::gui {

class GameDesktop;

class MedalRowPort {
 public:
  virtual ~MedalRowPort() = default;
  // Empties the row for a new sub-level.
  virtual void reset() = 0;
  // Books one medal for the player and sends it flying to its place.
  virtual void add_medal(const logic::MedalId& medal) = 0;
  // A flying medal reached its place.
  virtual void on_medal_arrived(const logic::MedalId& medal) = 0;
  // The row's block of the autosave.
  virtual void save(io::OStream& out) const = 0;
  virtual void load(io::IStream& in) = 0;
};

std::unique_ptr<MedalRowPort> make_medal_row(GameDesktop& desktop);

}  // namespace nurax::ob::gui
