/*
 * Streams score results and ranks them by score alone, answering false for another kind of result
 * because the pointer form of dynamic_cast yields null instead of throwing.
 */
#include "core/results.h"

#include "foundation/stream/factory.h"
#include "foundation/stream/stream.h"

namespace nurax::ob::core {

NURAX_REGISTER_FACTORY(ScoreLevelResult);

void ScoreLevelResult::save(io::OStream& out) const {
  out.write_int32(std::int32_t{0});
  out.write_int32(score_);
  write_stage(out, stage_);
}

void ScoreLevelResult::load(io::IStream& in) {
  std::int32_t version = -1;
  if (!in.read_int32(version).good() || version != 0) return;
  in.read_int32(score_);
  read_stage(in, stage_);
}

// The stage is ignored, so 500 points from two different stages are equal.
bool ScoreLevelResult::equals(const LevelResultI& other) const {
  const auto* score = dynamic_cast<const ScoreLevelResult*>(&other);
  return score != nullptr && score->score_ == score_;
}

bool ScoreLevelResult::less(const LevelResultI& other) const {
  const auto* score = dynamic_cast<const ScoreLevelResult*>(&other);
  return score != nullptr && score_ < score->score_;
}

}  // namespace nurax::ob::core
