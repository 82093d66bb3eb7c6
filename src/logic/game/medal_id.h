// A medal's kind and grade, as medal actions and the medal tally report them.
#pragma once

#include <cstdint>

namespace nurax::ob::logic {

// A medal: its kind and the grade (0 to 2) reached; kind -1 means none.
struct MedalId {
  std::int32_t kind = -1;
  std::int32_t grade = 0;

  friend bool operator==(const MedalId&, const MedalId&) = default;
};

}  // namespace nurax::ob::logic
