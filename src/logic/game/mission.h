// A sub-level's mission: the progress towards its goal and whether it runs, is
// complete or failed.
#pragma once

#include <cstdint>

#include "foundation/stream/io_object.h"

namespace nurax::ob::logic {

class Game;

// The goal of a sub-level: progress in percent that grows as pieces are
// destroyed, and whether the sub-level is still running, won or lost.
class Mission : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::Mission";

  enum State : std::int32_t { Running = 0, Complete = 1, Failed = 2 };

  // The form the factory makes before a saved game is read: failed, no progress.
  Mission();
  // n is the number of destroyed pieces that complete the sub-level; n of 0
  // or less completes it with the first piece.
  explicit Mission(std::int32_t n);

  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  virtual void fail() { state_ = Failed; }
  virtual void complete() { state_ = Complete; }
  // Called once per Game step.
  virtual void step() {}
  virtual bool is_finished() const { return state_ != Running; }

  // Progress never exceeds 100; once it reaches 100 it is exactly 100.
  void add_progress(float percent);
  void add_removed(std::int32_t n);
  void reset_progress() { progress_ = 0.0f; }

  std::int32_t state() const { return state_; }
  float progress() const { return progress_; }
  float per_piece() const { return per_piece_; }

  Game* game() const { return game_; }
  void set_game(Game* game) { game_ = game; }

 private:
  Game* game_ = nullptr;
  std::int32_t state_ = Failed;
  float progress_ = 0.0f;
  float per_piece_ = 0.0f;
};

}  // namespace nurax::ob::logic
