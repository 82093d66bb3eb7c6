// A position in the campaign: a level index and a sub-level index into the
// level database. Profiles, records, results and the autosave store it, so
// its stored form and the level order it indexes must not change.
#pragma once

#include <cstdint>
#include <string>

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::core {

class Stage {
 public:
  Stage() = default;
  Stage(std::int32_t level, std::int32_t sub_level) : level_(level), sub_level_(sub_level) {}

  void set(std::int32_t level, std::int32_t sub_level) {
    level_ = level;
    sub_level_ = sub_level;
  }
  std::int32_t level() const { return level_; }
  std::int32_t sub_level() const { return sub_level_; }

  friend bool operator==(const Stage&, const Stage&) = default;

 private:
  std::int32_t level_ = 0;
  std::int32_t sub_level_ = 0;
};

// The 12-byte body inside the records that own a stage: int32 version 0,
// int32 level, int32 sub-level. The reader skips the version unchecked; on a
// stream failure the fields not yet read keep their values.
io::OStream& write_stage(io::OStream& out, const Stage& stage);
io::IStream& read_stage(io::IStream& in, Stage& stage);

// "level-sub_level" in plain decimal, such as "2-5".
std::string to_string(const Stage& stage);

}  // namespace nurax::ob::core
