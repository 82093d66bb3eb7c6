// Callgrind-counted simulation steps of a running sub-level (see
// busy_game.h); run through callgrind_count.sh.
#include "busy_game.h"
#include "counted_region.h"

int main() {
  constexpr int steps = 1000;
  nurax::bench::BusyGame game;
  nurax::bench::begin_counted();
  for (int i = 0; i < steps; ++i) game.step();
  nurax::bench::end_counted();
  nurax::bench::report_units(steps, "step");
  nurax::bench::report("chains", static_cast<double>(game.chain_count()));
  nurax::bench::report("pieces", static_cast<double>(game.piece_count()));
}
