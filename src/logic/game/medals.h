// The medal kinds, their names, and the grading of counters, values and times
// against each kind's norms from the skin.
#pragma once

#include <cstdint>

namespace nurax::ob::logic {

// The kinds of medals; the name of a kind selects its norms in the skin.
enum MedalKind : std::int32_t {
  consume_red = 0,
  consume_grey = 1,
  consume_white = 2,
  chain = 3,
  knock_ostrel_red = 4,
  knock_ostrel_grey = 5,
  knock_ostrel_white = 6,
  sniper_shot_grey = 7,
  sniper_shot_red = 8,
  sniper_shot_white = 9,
  indirect = 10,
  combo = 11,
  jewels = 12,
  ostrels_destroying_sublevel = 13,
  ostrels_destroying_global = 14,
  ostrels_back_home = 15,
  play_time = 16,
  completing_sublevels = 17,
  catching_bonuses = 18,
  quick_complete_sublevels = 19,
  game_complete = 20,
  game_complete_without_continues = 21,
  game_complete_without_lost_life = 22,
  prize_place = 23,
  medal_kind_count = 24,
};

// The kind's name; an empty text for a value outside the table.
const char* medal_name(std::int32_t kind);

// The three norms of a medal are read from the main skin at
// "menu/trophy-room/medals/<name>/norm": attribute "time" for the two time
// medals, "value" for the others, as "n0;n1;n2". A missing norm (also one
// left out of a shorter text) is never reached. Each answers the grade 0..2,
// or -1 for none.

// reached false: the grade whose norm equals value (a counter that grows by
// one earns each grade once). reached true: the highest grade whose norm the
// value reaches (one measurement).
std::int32_t medal_grade_for_count(std::int32_t kind, std::uint32_t value, bool reached);
// The first grade whose norm lies in (old_value, new_value].
std::int32_t medal_grade_for_value(std::int32_t kind, float old_value, float new_value);
// The first grade whose time norm t does not exceed (norm 0 is the strictest).
std::int32_t medal_grade_for_time(std::int32_t kind, float t);

}  // namespace nurax::ob::logic
