// A main skin with what the heads-up display and the game desktop read: the
// HUD's parts, the roll sound, the bonus word, and the overlays' font and
// colour (a configuration an earlier test loaded may switch them on).
#pragma once

#include <string>

#include "lark/gui/skinned_fixture.h"

namespace nurax::ob::gui::test {

class HudSkinTest : public lark::test::SkinnedTest {
 protected:
  // extra_game_nodes go under "menu/game", extra_resources into the group,
  // extra_sounds under "menu/game/sounds", extra_menu_nodes under "menu".
  explicit HudSkinTest(const std::string& extra_game_nodes = "", const std::string& extra_resources = "",
                       const std::string& extra_sounds = "", const std::string& extra_menu_nodes = "") {
    WritePng("data/life.png", 16, 16, 0xFFFF0000);
    WritePng("data/coin.png", 12, 14, 0xFF00FF00);
    WritePng("data/progress.png", 200, 20, 0xFF0000FF);
    MakeSkin(
        "<menu><game>"
        "<interface position='0,0' dimensions='800,60'>"
        "<stage position='400,10' color='1,2,3'><font id='hud-font'/></stage>"
        "<life-image position='10,10'/>"
        "<lives position='40,10' color='4,5,6'><font id='hud-font'/></lives>"
        "<score position='200,10' color='7,8,9'><font id='hud-font'/></score>"
        "<coin-image position='600,10'/>"
        "<coins position='630,10' color='1,1,1'><font id='hud-font'/></coins>"
        "<level-progress position='300,40'/>"
        "<word position='100,50'><font id='word-font'/><active-color color='255,255,0'/>"
        "<inactive-color color='90,90,90'/></word>"
        "<menu/>"
        "</interface>"
        "<sounds><sequence_roll path='sounds/roll.ogg'/>" +
            extra_sounds +
            "</sounds>"
            "<text_colors><debug color='200,200,200'/></text_colors>" +
            extra_game_nodes + "</game>" + extra_menu_nodes + "</menu>",
        "<menu><game><interface><stage>Stage %stage%</stage></interface></game>"
        "<bonus_word>BONUS</bonus_word></menu>",
        "<Resources id='Init'>"
        "<Font id='hud-font' path='!sys:Fake' size='20'/>"
        "<Font id='word-font' path='!sys:Fake' size='16'/>"
        "<Font id='DebugFont' path='!sys:Fake' size='12'/>"
        "<Image id='menu/game/interface/life-image' path='data/life.png'/>"
        "<Image id='menu/game/interface/coin-image' path='data/coin.png'/>"
        "<Image id='menu/game/interface/level-progress' path='data/progress.png'/>" +
            extra_resources + "</Resources>\n");
  }
};

}  // namespace nurax::ob::gui::test
