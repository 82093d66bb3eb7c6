// Level results and the rows of the best-results tables. A table only
// compares results through LevelResultI; the game's one kind is the score.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "core/stage.h"
#include "foundation/stream/io_object.h"

namespace nurax::ob::core {

class LevelResultI : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::ob::core::LevelResultI";

  virtual bool equals(const LevelResultI& other) const = 0;
  // The ranking order: a table puts greater results first.
  virtual bool less(const LevelResultI& other) const = 0;
};

class ScoreLevelResult : public LevelResultI {
 public:
  static constexpr const char* stream_name = "class nurax::ob::core::ScoreLevelResult";

  ScoreLevelResult() = default;
  ScoreLevelResult(std::int32_t score, const Stage& stage) : score_(score), stage_(stage) {}

  std::int32_t score() const { return score_; }
  const Stage& stage() const { return stage_; }

  // int32 version 0, int32 score, the stage. Loading stops after a version
  // other than 0, leaving score and stage as they were.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;
  // Other kinds of result compare as unequal and not less.
  bool equals(const LevelResultI& other) const override;
  bool less(const LevelResultI& other) const override;

 private:
  std::int32_t score_ = 0;
  Stage stage_;
};

// One row: a player's name and a result shared with whoever holds it.
class ResultEntry {
 public:
  ResultEntry() = default;
  ResultEntry(std::string name, boost::shared_ptr<LevelResultI> result)
      : name_(std::move(name)), result_(std::move(result)) {}
  ResultEntry(const ResultEntry&) = default;
  ResultEntry& operator=(const ResultEntry&) = default;
  virtual ~ResultEntry() = default;

  const std::string& name() const { return name_; }
  const boost::shared_ptr<LevelResultI>& result() const { return result_; }

  // Rows compare by their results.
  bool operator<(const ResultEntry& other) const { return result_->less(*other.result_); }

 private:
  std::string name_;
  boost::shared_ptr<LevelResultI> result_;
};

}  // namespace nurax::ob::core
