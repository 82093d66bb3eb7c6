/*
 * Advances and draws the renderers of one frame, and paints diagnostic views of the ways, the game
 * state and the medal counts straight onto the graphics. draw_render_list works in two passes: the
 * first updates the renderers and drops finished ones, the second draws the rest layer by layer.
 * The diagnostic functions only read the game. Their text is either placed at set heights or
 * stacked through a pen that the caller passes from line to line.
 */
#include "gui/view/desktop_draw.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/campaign_run.h"
#include "foundation/text.h"
#include "framework/color.h"
#include "framework/graphics/graphics.h"
#include "gui/view/basic_renderer.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/bonus/bonus_word.h"
#include "logic/game/game.h"
#include "logic/game/medals_stats.h"
#include "logic/way/way.h"

namespace nurax::ob::gui {

// The scratch list holds plain pointers that the render list keeps alive, so no shadow or picture
// drawn here may remove a renderer from that list.
void draw_render_list(RenderList& renderers, float dt, bool paused, Lark::Graphics& graphics, DrawList& scratch) {
  scratch.clear();
  scratch.reserve(renderers.size());
  // In-place compaction by index: an update may append to the list.
  std::size_t kept = 0;
  // The size is read again on each pass, so a renderer appended by an update is itself updated
  // with the same dt and drawn in this frame.
  for (std::size_t i = 0; i < renderers.size(); ++i) {
    // Moved out first, so that the renderer stays alive and no reference into the list is held if
    // its update makes the list grow. Its slot is null meanwhile.
    std::shared_ptr<BasicRenderer> renderer = std::move(renderers[i]);
    if (renderer->is_finished()) continue;
    renderer->update(dt);
    // Asked again because the update may have used up the renderer's last time; it then goes
    // without being drawn once more.
    if (renderer->is_finished()) continue;
    // The layer is read after the update, which may have changed it.
    if (!paused || renderer->visible_while_paused()) scratch.emplace_back(renderer->layer(), renderer.get());
    // Closes the gaps in order: if the second of three renderers is finished, the third moves to
    // slot 1 and the list is cut to two.
    renderers[kept++] = std::move(renderer);
  }
  renderers.resize(kept);

  // Unstable on purpose: no renderer may rely on the order within a layer.
  std::sort(scratch.begin(), scratch.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Hidden is -1, below the other named layers, so after the sort its entries lie in front and are
  // skipped together. This needs every layer in use to be -1 or more.
  auto run = std::find_if(scratch.begin(), scratch.end(),
                          [](const auto& entry) { return entry.first != render_layer::hidden; });
  // Each turn handles one layer: with layers 0, 0 and 2000, both shadows of layer 0 come first,
  // then its two pictures, then layer 2000.
  while (run != scratch.end()) {
    const auto end =
        std::find_if(run, scratch.end(), [layer = run->first](const auto& entry) { return entry.first != layer; });
    for (auto it = run; it != end; ++it) it->second->draw_shadow(graphics);
    for (auto it = run; it != end; ++it) it->second->draw(graphics);
    run = end;
  }
  // The pointers must not outlive the call, since the list may drop their renderers afterwards.
  scratch.clear();
}

void draw_way(Lark::Graphics& graphics, const logic::Way& way) {
  const auto& points = way.points();
  graphics.SetColor(Lark::Color(255, 128, 64));
  // Runs from the last segment to the first. Stopping at 2 keeps both indices in range, and a way
  // with no point or a single one draws no line.
  for (std::size_t i = points.size(); i >= 2; --i) {
    const logic::WayPoint& a = points[i - 2];
    const logic::WayPoint& b = points[i - 1];
    graphics.DrawLine(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y));
  }
  const logic::WayData& data = way.data();
  // Painted in this order, so where two places coincide the later mark covers the earlier.
  const std::array<std::pair<const logic::WayPosition*, Lark::Color>, 4> marks{{
      {&data.start_point, Lark::Color(255, 0, 0)},
      {&data.end_point, Lark::Color(0, 255, 0)},
      {&way.first_visible(), Lark::Color(0, 0, 255)},
      {&data.effect_point, Lark::Color(0, 255, 255)},
  }};
  for (const auto& [place, colour] : marks) {
    // A place with a negative segment gets no mark.
    if (place->segment < 0) continue;
    graphics.SetColor(colour);
    graphics.FillRect(static_cast<int>(place->x - 2.0f), static_cast<int>(place->y - 2.0f), 4, 4);
  }
}

void draw_ways(Lark::Graphics& graphics, const logic::Game& game) {
  for (const auto& way : game.ways()) {
    if (way) draw_way(graphics, *way);
  }
  // These ways are held apart from the list above, and each may be null as well.
  for (const auto* special : {&game.contour_way(), &game.lift_way(), &game.left_feed_way(), &game.right_feed_way()}) {
    if (*special) draw_way(graphics, **special);
  }
}

namespace {

// Sets no colour: the text takes the one the graphics holds at the call.
void draw_line(Lark::Graphics& graphics, const std::string& text, math::Point2<int>& pen) {
  graphics.DrawString(to_wide(text), pen.x, pen.y);
  pen.y += 20;
}

}  // namespace

// Nine significant digits tell any two different floats apart: 0.1f shows as 0.100000001, while
// 0.5 stays 0.5.
std::string debug_float_text(float value) {
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.*g", 9, static_cast<double>(value));
  return buffer.data();
}

void draw_debug_value(Lark::Graphics& graphics, const std::string& name, float value, math::Point2<int>& pen) {
  draw_line(graphics, name + ": " + debug_float_text(value), pen);
}

void draw_debug_value(Lark::Graphics& graphics, const std::string& name, std::uint32_t value, math::Point2<int>& pen) {
  draw_line(graphics, name + ": " + std::to_string(value), pen);
}

void draw_debug_value(Lark::Graphics& graphics, const std::string& name, bool value, math::Point2<int>& pen) {
  draw_line(graphics, name + ": " + (value ? "1" : "0"), pen);
}

void draw_game_stats(Lark::Graphics& graphics, const logic::Game& game) {
  const Lark::Color white(255, 255, 255);
  graphics.SetColor(white);
  const auto text = [&](const std::string& line, int y) { graphics.DrawString(to_wide(line), 30, y); };
  text("Lifes: " + std::to_string(game.lives()), 100);
  text("Points: " + std::to_string(game.score()), 120);
  text("Progress: " + debug_float_text(game.mission_progress()) + "%", 140);
  text("Coins: " + std::to_string(game.coins()), 160);
  text("BonusProgress: " + debug_float_text(game.bonus_timer().credit) + "(" +
           debug_float_text(game.bonus_timer().threshold) + ")",
       180);
  text("CoinProgress: " + debug_float_text(game.coin_timer().credit) + "(" +
           debug_float_text(game.coin_timer().threshold) + ")",
       200);
  // Without a spawn time the row at 220 stays blank and the words still start at 240.
  if (!game.next_spawn_times().empty()) {
    text("TimeForNextSequence: " + debug_float_text(game.next_spawn_times().front() - game.time()), 220);
  }
  int y = 240;
  for (const auto& word : game.bonus_manager().words()) {
    if (!word) continue;
    int x = 30;
    // Letters are drawn one by one because each has its own colour; the fixed step of 15 puts the
    // third at x 60.
    for (const auto& letter : word->letters()) {
      graphics.SetColor(letter.active ? white : Lark::Color(100, 100, 100));
      graphics.DrawString(std::wstring(1, letter.letter), x, y);
      x += 15;
    }
    y += 20;
  }
  // The last letter may have left the colour grey.
  graphics.SetColor(white);
  const logic::BonusManager& bonuses = game.bonus_manager();
  text(std::string("BonusGoBack: ") + (bonuses.go_back_active() ? "1" : "0"), y);
  text(std::string("BonusStop: ") + (bonuses.stop_active() ? "1" : "0"), y + 20);
  text(std::string("BonusSlowing: ") + (bonuses.slowing_active() ? "1" : "0"), y + 40);
}

// The run may be null: its eight lines are then left out, and the sniper counts start at y 120
// instead of 280.
void draw_medal_stats(Lark::Graphics& graphics, float play_time, const core::CampaignRun* run,
                      const logic::MedalsStats& stats) {
  math::Point2<int> pen{400, 100};
  draw_debug_value(graphics, "play_time", play_time, pen);
  if (run) {
    draw_debug_value(graphics, "ostrels_destroying_global", run->ostrels_destroyed(), pen);
    draw_debug_value(graphics, "completing_sublevels", run->sub_levels_completed(), pen);
    draw_debug_value(graphics, "catching_bonuses", run->bonuses_caught(), pen);
    for (std::uint32_t grade = 0; grade < 3; ++grade) {
      draw_debug_value(graphics, "quick_complete_sublevels" + std::to_string(grade), run->quick_complete_count(grade),
                       pen);
    }
    draw_debug_value(graphics, "need_medal_without_continue", run->without_continues(), pen);
    draw_debug_value(graphics, "need_medal_without_loose_life", run->no_life_lost(), pen);
  }
  // A signed count converts equally well to float, unsigned and bool, so without this cast the
  // overloaded call would be ambiguous.
  const auto count = [](std::int32_t value) { return static_cast<std::uint32_t>(value); };
  draw_debug_value(graphics, "sniper_shot_grey", count(stats.sniper_grey), pen);
  draw_debug_value(graphics, "sniper_shot_red", count(stats.sniper_red), pen);
  draw_debug_value(graphics, "sniper_shot_white", count(stats.sniper_white), pen);
  draw_debug_value(graphics, "indirect", count(stats.indirect), pen);
  draw_debug_value(graphics, "jewels", count(stats.jewels), pen);
  draw_debug_value(graphics, "ostrels_destroying_sublevel", count(stats.destroyed_in_series), pen);
  draw_debug_value(graphics, "ostrels_back_home", count(stats.back_home), pen);
  // The labels repeat for each entry, so only the order of the rows tells the entries apart.
  for (const auto& knock : stats.knocks) {
    draw_debug_value(graphics, "knock_ostrel_red", count(knock.red), pen);
    draw_debug_value(graphics, "knock_ostrel_grey", count(knock.grey), pen);
    draw_debug_value(graphics, "knock_ostrel_white", count(knock.white), pen);
  }
}

}  // namespace nurax::ob::gui
