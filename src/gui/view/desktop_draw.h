// The desktop's drawing pass over its render list (advance by game time, drop
// the finished, draw by layer with each layer's shadows first) and the
// developer overlays drawn over the playfield.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/point2.h"

namespace Lark {
class Graphics;
}

namespace nurax::ob::core {
class CampaignRun;
}

namespace nurax::ob::logic {
class Game;
class MedalsStats;
class Way;
}  // namespace nurax::ob::logic

namespace nurax::ob::gui {

class BasicRenderer;

using RenderList = std::vector<std::shared_ptr<BasicRenderer>>;
// (layer, renderer) pairs of one draw; the renderers are kept alive by the
// render list for the length of the draw.
using DrawList = std::vector<std::pair<std::int32_t, BasicRenderer*>>;

// Advances every renderer by dt in list order, drops the finished ones
// (before or after their advance), and draws the rest ordered by layer:
// layer -1 is not drawn, and within a layer every shadow comes before every
// body. While paused, renderers not visible while paused are kept but not
// drawn. Renderers appended to the list during the pass are visited too.
// scratch is a reused buffer; it is left empty.
void draw_render_list(RenderList& renderers, float dt, bool paused, Lark::Graphics& graphics, DrawList& scratch);

// The ways overlay: every way of the Game, then the set special ways.
void draw_ways(Lark::Graphics& graphics, const logic::Game& game);
void draw_way(Lark::Graphics& graphics, const logic::Way& way);

// One overlay line "name: value" at the pen, then the pen 20 pixels down.
// Floats take up to 9 significant digits.
void draw_debug_value(Lark::Graphics& graphics, const std::string& name, float value, math::Point2<int>& pen);
void draw_debug_value(Lark::Graphics& graphics, const std::string& name, std::uint32_t value, math::Point2<int>& pen);
void draw_debug_value(Lark::Graphics& graphics, const std::string& name, bool value, math::Point2<int>& pen);
// The text of a float line's value ("%.*g" with precision 9).
std::string debug_float_text(float value);

// The game-counters overlay, in the current font.
void draw_game_stats(Lark::Graphics& graphics, const logic::Game& game);
// The medal-counters overlay, in the current font and colour; run is the
// active mode's run record, or null without a player.
void draw_medal_stats(Lark::Graphics& graphics, float play_time, const core::CampaignRun* run,
                      const logic::MedalsStats& stats);

}  // namespace nurax::ob::gui
