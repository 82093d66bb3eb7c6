// Skin parts for the medal row and the game-action handlers, in the form
// HudSkinTest takes them: the row's geometry (origin (500, 20), places of
// 40 x 40, four to a row), the HUD's life picture for every medal, the flight of
// the icons, the norms (1, 3, 5) of every medal, counts and times alike, and every game sound
// (file "sounds/<name>.ogg").
#pragma once

#include <memory>
#include <string>

#include "gui/skin_bridges.h"
#include "lark/gui/skin.h"
#include "logic/game/medals.h"
#include "logic/skin_values.h"

namespace nurax::ob::gui::test {

inline const char* const game_sound_names[] = {"ball_consuming",
                                               "catch_bonus",
                                               "sequence_roll_in_complete",
                                               "lightning",
                                               "lightning_intensive",
                                               "intensify",
                                               "ballfree_hit",
                                               "bomb",
                                               "bomb_intensive",
                                               "sequences_connection",
                                               "shoot",
                                               "complete_effect",
                                               "complete_effect_start",
                                               "aiming_hit",
                                               "aiming_hit_intensive",
                                               "medal_start_fly",
                                               "medal_arrive"};

struct MedalSkin {
  MedalSkin() {
    game_nodes =
        "<medals><font id='Medals'/>"
        "<game-screen position='500,20' dimensions='40,40' num_at_row='4'/></medals>";
    resources = "<Font id='Medals' path='!sys:Fake' size='12'/>";
    std::string norms;
    for (std::int32_t kind = 0; kind < logic::medal_kind_count; ++kind) {
      const std::string name = logic::medal_name(kind);
      norms += "<" + name + "><norm value='1;3;5' time='1;3;5'/></" + name + ">";
      for (int grade = 0; grade < 3; ++grade) {
        resources += "<Image id='menu/game/medals/" + name + std::to_string(grade) + "' path='data/life.png'/>";
      }
    }
    for (const char* sound : game_sound_names) {
      sounds += std::string("<") + sound + " path='sounds/" + sound + ".ogg'/>";
    }
    menu_nodes =
        "<trophy-room><medals><num color='1,2,3'/>"
        "<appearance_in_game position='100,100' speed='100' acceleration='0' scale_start='2' dtime_effect='0.1'/>" +
        norms + "</medals></trophy-room>";
  }

  std::string game_nodes;
  std::string resources;
  std::string sounds;
  std::string menu_nodes;
};

// The simulation reads the medal norms through its own window on the skin:
// while this lives, that window shows the current main skin.
class ScopedSkinValues {
 public:
  ScopedSkinValues() { logic::set_skin_values(std::make_shared<MainSkinValues>()); }
  ~ScopedSkinValues() { logic::set_skin_values(nullptr); }
  ScopedSkinValues(const ScopedSkinValues&) = delete;
  ScopedSkinValues& operator=(const ScopedSkinValues&) = delete;
};

}  // namespace nurax::ob::gui::test
