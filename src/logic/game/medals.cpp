/*
 * Grades counts, values and times against up to three norms that the skin holds as text for each
 * medal kind. Each grading call builds the skin path from the kind's name, parses the text anew
 * and answers with the index of the norm that is met, or -1. The functions differ in the
 * comparison: equality or at least for counts, crossing for values, at most for times. No state is
 * kept between calls.
 */
#include "logic/game/medals.h"

#include <array>
#include <cstdlib>
#include <string>

#include "logic/skin_values.h"

namespace nurax::ob::logic {

namespace {

// The order must match MedalKind, because medal_name uses the kind as an index. The size is fixed
// by medal_kind_count, so a forgotten entry would compile and leave a null pointer at the end.
constexpr std::array<const char*, medal_kind_count> names = {
    "consume_red",
    "consume_grey",
    "consume_white",
    "chain",
    "knock_ostrel_red",
    "knock_ostrel_grey",
    "knock_ostrel_white",
    "sniper_shot_grey",
    "sniper_shot_red",
    "sniper_shot_white",
    "indirect",
    "combo",
    "jewels",
    "ostrels_destroying_sublevel",
    "ostrels_destroying_global",
    "ostrels_back_home",
    "play_time",
    "completing_sublevels",
    "catching_bonuses",
    "quick_complete_sublevels",
    "game_complete",
    "game_complete_without_continues",
    "game_complete_without_lost_life",
    "prize_place",
};

bool is_time_medal(std::int32_t kind) { return kind == play_time || kind == quick_complete_sublevels; }

// Up to three numbers of one norm text; absent ones are not present.
template <class T>
struct Norms {
  std::array<T, 3> value{};
  std::array<bool, 3> present{};
};

std::string norm_text(std::int32_t kind, const char* attribute) {
  return skin_values().value(std::string("menu/trophy-room/medals/") + medal_name(kind) + "/norm", attribute,
                             std::string());
}

// Each number is parsed from the current position up to the next ';'.
template <class T, class Parse>
Norms<T> parse_norms(const std::string& text, Parse parse) {
  Norms<T> norms;
  std::size_t at = 0;
  for (std::size_t i = 0; i < 3 && at < text.size(); ++i) {
    // Without a further ';' find gives npos, which min turns into the text's end; at then lies
    // past the size and the loop stops. "5;10" thus yields 5 and 10 and leaves the third norm
    // absent.
    const std::size_t end = std::min(text.find(';', at), text.size());
    norms.value[i] = parse(text.substr(at, end - at));
    norms.present[i] = true;
    at = end + 1;
  }
  return norms;
}

Norms<std::uint32_t> count_norms(std::int32_t kind) {
  return parse_norms<std::uint32_t>(norm_text(kind, is_time_medal(kind) ? "time" : "value"), [](const std::string& s) {
    return static_cast<std::uint32_t>(std::strtol(s.c_str(), nullptr, 10));
  });
}

Norms<float> float_norms(std::int32_t kind, const char* attribute) {
  return parse_norms<float>(norm_text(kind, attribute),
                            [](const std::string& s) { return std::strtof(s.c_str(), nullptr); });
}

}  // namespace

const char* medal_name(std::int32_t kind) {
  if (kind < 0 || kind >= medal_kind_count) return "";
  return names[static_cast<std::size_t>(kind)];
}

std::int32_t medal_grade_for_count(std::int32_t kind, std::uint32_t value, bool reached) {
  const Norms<std::uint32_t> norms = count_norms(kind);
  if (!reached) {
    for (std::size_t i = 0; i < 3; ++i) {
      // With norms 5;10;20, a value of 10 earns grade 1 and 11 earns none, so a counter that jumps
      // over a norm misses its grade.
      if (norms.present[i] && value == norms.value[i]) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  std::array<bool, 3> at_least{};
  // With norms 5;10;20, a value of 12 reaches the first two and gets grade 1, while 25 reaches all
  // three and gets grade 2.
  for (std::size_t i = 0; i < 3; ++i) at_least[i] = norms.present[i] && value >= norms.value[i];
  if (at_least[1] && at_least[2]) return 2;
  if (at_least[1]) return 1;
  if (at_least[0]) return 0;
  return at_least[2] ? 2 : -1;
}

std::int32_t medal_grade_for_value(std::int32_t kind, float old_value, float new_value) {
  const Norms<float> norms = float_norms(kind, "value");
  for (std::size_t i = 0; i < 3; ++i) {
    // The lower bound is excluded so that consecutive intervals don't award a norm twice. With
    // norms 10;20;30, going from 10 to 20 gives grade 1; a leap from 5 to 25 answers 0, the lowest
    // norm crossed.
    if (norms.present[i] && old_value < norms.value[i] && norms.value[i] <= new_value) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

std::int32_t medal_grade_for_time(std::int32_t kind, float t) {
  const Norms<float> norms = float_norms(kind, "time");
  for (std::size_t i = 0; i < 3; ++i) {
    // The first match wins, so the norms have to ascend for the strictest to be tried first: with
    // 60;90;120, a time of 75 gives grade 1.
    if (norms.present[i] && t <= norms.value[i]) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace nurax::ob::logic
