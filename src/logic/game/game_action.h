// The actions the Game posts to its view: their types, one payload class per
// type that carries data, and the builder of a shared action.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"
#include "logic/game/medal_id.h"

namespace nurax::ob::logic {

class Ball;
class Way;

// Base of every payload. Payloads are made by the poster and never changed
// once their action is built.
class GameActionData {
 public:
  virtual ~GameActionData();
};

// What happened in the simulation, as the view learns of it: a type and a
// payload whose class the type fixes (empty for types without one).
class GameAction {
 public:
  enum Type : std::int32_t {
    Points = 0,
    ConsumingRokul = 1,
    CatchBonus = 2,
    StageRestarted = 3,
    LifeLost = 4,
    SequenceRollInComplete = 5,
    Lightning = 6,
    Intensify = 7,
    BallFreeHit = 8,
    Explosion = 9,
    SequencesConnection = 10,
    SequenceRoll = 11,
    Shoot = 12,
    BonusWordComplete = 13,
    LetterActivate = 14,
    LevelCompleteEffect = 15,
    LevelCompleteEffectStart = 16,
    HeadAndTailDestroing = 17,
    AimingHit = 18,
    Teleportation = 19,
    Medal = 20,
    MedalsStats = 21,
    GameOver = 22,
    OstrelBackHome = 23,
  };

  explicit GameAction(std::int32_t type, boost::shared_ptr<GameActionData> data = {})
      : data_(std::move(data)), type_(type) {}

  std::int32_t type() const { return type_; }
  const boost::shared_ptr<GameActionData>& data() const { return data_; }

 private:
  boost::shared_ptr<GameActionData> data_;
  std::int32_t type_;
};

// An optional count of a Points action.
struct GameActionCount {
  bool set = false;
  std::int32_t value = 0;
};

class GameActionPoints : public GameActionData {
 public:
  GameActionPoints() = default;

  math::Point2<float> position;
  std::int32_t colour = 0;
  std::int32_t points = 0;

  void set_combo(std::int32_t value) { combo_ = {true, value}; }
  void set_chain(std::int32_t value) { chain_ = {true, value}; }
  void set_indirect(std::int32_t value) { indirect_ = {true, value}; }
  void set_sniper_shot() { sniper_shot_ = true; }
  void set_high_speed() { high_speed_ = true; }

  std::int32_t combo() const { return combo_.value; }
  std::int32_t chain() const { return chain_.value; }
  std::int32_t indirect() const { return indirect_.value; }
  bool sniper_shot() const { return sniper_shot_; }
  bool high_speed() const { return high_speed_; }
  bool has_combo() const { return combo_.set; }
  bool has_chain() const { return chain_.set; }
  bool has_indirect() const { return indirect_.set; }

 private:
  GameActionCount combo_;
  GameActionCount chain_;
  GameActionCount indirect_;
  bool sniper_shot_ = false;
  bool high_speed_ = false;
};

class GameActionConsumingRokul : public GameActionData {
 public:
  explicit GameActionConsumingRokul(std::vector<boost::shared_ptr<Ball>> balls) : balls(std::move(balls)) {}
  // In removal order.
  std::vector<boost::shared_ptr<Ball>> balls;
};

class GameActionCatchBonus : public GameActionData {
 public:
  GameActionCatchBonus(math::Point2<float> position, std::string name) : position(position), name(std::move(name)) {}
  math::Point2<float> position;
  // The bonus's display name.
  std::string name;
};

// Types 5 and 23 name a way the Game keeps alive while the action is handled.
class GameActionSequenceRollInComplete : public GameActionData {
 public:
  explicit GameActionSequenceRollInComplete(const Way* way) : way(way) {}
  const Way* way;
};

class GameActionOstrelBackHome : public GameActionData {
 public:
  explicit GameActionOstrelBackHome(const Way* way) : way(way) {}
  const Way* way;
};

class GameActionLightning : public GameActionData {
 public:
  GameActionLightning(math::Point2<float> position, bool intensive) : position(position), intensive(intensive) {}
  math::Point2<float> position;
  bool intensive;
};

class GameActionIntensify : public GameActionData {
 public:
  explicit GameActionIntensify(math::Point2<float> position) : position(position) {}
  math::Point2<float> position;
};

class GameActionExplosion : public GameActionData {
 public:
  GameActionExplosion(math::Point2<float> position, bool intensive) : position(position), intensive(intensive) {}
  math::Point2<float> position;
  bool intensive;
};

class GameActionSequenceRoll : public GameActionData {
 public:
  explicit GameActionSequenceRoll(float speed) : speed(speed) {}
  // Scene units per second.
  float speed;
};

class GameActionLetterActivate : public GameActionData {
 public:
  explicit GameActionLetterActivate(std::int32_t index) : index(index) {}
  // The letter's position in the bonus word.
  std::int32_t index;
};

class GameActionLevelCompleteEffect : public GameActionData {
 public:
  GameActionLevelCompleteEffect(std::int32_t layer, math::Point2<float> position, bool final, std::int32_t points)
      : layer(layer), position(position), final(final), points(points) {}
  // Draw layer of the path segment at the place; -1 at the end points.
  std::int32_t layer;
  math::Point2<float> position;
  // The last effect of a way, which carries its points.
  bool final;
  std::int32_t points;
};

class GameActionLevelCompleteEffectStart : public GameActionData {
 public:
  explicit GameActionLevelCompleteEffectStart(float duration) : duration(duration) {}
  // Seconds the longest sweep will take.
  float duration;
};

class GameActionHeadAndTailDestroing : public GameActionData {
 public:
  GameActionHeadAndTailDestroing(math::Point2<float> head, math::Point2<float> tail) : head(head), tail(tail) {}
  math::Point2<float> head;
  math::Point2<float> tail;
};

class GameActionAimingHit : public GameActionData {
 public:
  explicit GameActionAimingHit(bool intensive) : intensive(intensive) {}
  bool intensive;
};

class GameActionTeleportation : public GameActionData {
 public:
  explicit GameActionTeleportation(std::int32_t link) : link(link) {}
  // The portal number passed.
  std::int32_t link;
};

class GameActionMedal : public GameActionData {
 public:
  GameActionMedal(MedalId medal, std::int32_t value) : medal(medal), value(value) {}
  MedalId medal;
  // The tally that reached the grade.
  std::int32_t value;
};

class GameActionMedalsStats : public GameActionData {
 public:
  enum Code : std::int32_t {
    CreatureDestroyed = 0,
    CreatureSeriesBroken = 1,
    BonusCaught = 2,
    BonusLost = 3,
  };
  explicit GameActionMedalsStats(std::int32_t code) : code(code) {}
  std::int32_t code;
};

// Builds a shared action with a payload of class Data made from args.
template <class Data, class... Args>
boost::shared_ptr<GameAction> make_game_action(std::int32_t type, Args&&... args) {
  return boost::make_shared<GameAction>(type, boost::make_shared<Data>(std::forward<Args>(args)...));
}

}  // namespace nurax::ob::logic
