/*
 * Stores a stage as three int32 values, in an order that writer and reader must share, and formats
 * it as text.
 */
#include "core/stage.h"

#include "foundation/stream/stream.h"

namespace nurax::ob::core {

io::OStream& write_stage(io::OStream& out, const Stage& stage) {
  const std::int32_t version = 0;
  return out.write_int32(version).write_int32(stage.level()).write_int32(stage.sub_level());
}

io::IStream& read_stage(io::IStream& in, Stage& stage) {
  std::int32_t version = 0;
  // Seeded from the stage because set below stores both values even after a failed read.
  std::int32_t level = stage.level();
  std::int32_t sub_level = stage.sub_level();
  in.read_int32(version).read_int32(level).read_int32(sub_level);
  stage.set(level, sub_level);
  return in;
}

std::string to_string(const Stage& stage) {
  return std::to_string(stage.level()) + "-" + std::to_string(stage.sub_level());
}

}  // namespace nurax::ob::core
