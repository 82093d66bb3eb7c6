// The game-action handlers: one dispatch over the 24 action types of the
// simulation to sounds, effects, bonus names, HUD letters, statistics, medals,
// the life-lost dialog, the level-complete timing and the best result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace nurax::ob::logic {
class GameAction;
}

namespace nurax::ob::gui {

class ActionEffects;
class BasicRenderer;
class GameDesktop;
class SoundOutput;

class GameActionHandler {
 public:
  GameActionHandler(GameDesktop& desktop, SoundOutput& sounds, ActionEffects& effects)
      : desktop_(desktop), sounds_(sounds), effects_(effects) {}

  // Types outside 0..23, and payloads not of their type's class, do nothing.
  void handle(const logic::GameAction& action);

 private:
  int play(const std::string& name);
  void add(std::shared_ptr<BasicRenderer> renderer);
  void on_stage_restarted();
  void on_life_lost();
  void on_level_complete_effect_start(float duration);
  void on_medals_stats(std::int32_t code);
  void on_game_over();
  // Counts a run counter's new value c against the kind's norms.
  void count_medal(std::int32_t kind, std::uint32_t c);

  GameDesktop& desktop_;
  SoundOutput& sounds_;
  ActionEffects& effects_;
};

// The life-lost dialog's result: the life is booked, the dialog closed and
// the stage restarted.
void continue_after_life_lost(GameDesktop& desktop);

}  // namespace nurax::ob::gui
