#include "manifest.h"

#include <array>
#include <cstdint>
#include <fstream>

#include "controls.h"
#include "logic/game/medals.h"

namespace sample_data {

// The simulation's own names, so that the pictures follow its table.
const std::vector<std::string> medal_names = [] {
  std::vector<std::string> names;
  for (std::int32_t kind = 0; kind < nurax::ob::logic::medal_kind_count; ++kind) {
    names.emplace_back(nurax::ob::logic::medal_name(kind));
  }
  return names;
}();

// The colour names of the simulation's colours 1 to 8, as the game builds
// image names from them.
const std::vector<std::string> ball_colours = {"red", "green", "blue", "yellow", "black", "grey", "purple", "white"};

const std::string bonus_word = "OSTREL";

namespace {
constexpr std::array<const char*, 8> check_states = {"normal",           "active",          "selected",
                                                     "disabled",         "checked-normal",  "checked-active",
                                                     "checked-selected", "checked-disabled"};
constexpr std::array<const char*, 3> level_themes = {"meadow", "canyon", "glacier"};

std::string cels(int count) { return " cols=\"" + std::to_string(count) + "\""; }

// "checked-normal" becomes "checked_normal" in file names.
std::string file_name(std::string name) {
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

void fonts(Manifest& m) {
  // Every font node of the skin names the font whose id is its own path.
  const struct {
    const char* id;
    const char* file;
  } fonts[] = {
      {"DebugFont", "mono11"},
      {"Points", "points22b"},
      {"BonusName", "points22b"},
      {"level_complete_effect_points", "points22b"},
      {"menu/game/medals/font", "sans12"},
      {"menu/buttons/big/font", "sans18b"},
      {"menu/buttons/small/font", "sans18b"},
      {"menu/buttons/hud/font", "sans14"},
      {"menu/main/welcome/font", "sans18b"},
      {"menu/campaign/sublevel-button/tooltip/font", "sans12"},
      {"menu/best-results/name/font", "sans18b"},
      {"menu/best-results/score/font", "sans18b"},
      {"menu/dialogs/small/title/font", "sans26b"},
      {"menu/dialogs/small/text/font", "sans14"},
      {"menu/dialogs/normal/title/font", "sans26b"},
      {"menu/dialogs/normal/text/font", "sans14"},
      {"menu/confirm-remove-player/name/font", "sans18b"},
      {"menu/continue-saved-game/game-stage/font", "sans18b"},
      {"menu/continue-saved-game/score/font", "sans18b"},
      {"menu/new-player/edit/font", "sans14"},
      {"menu/select-player/list-box/font", "sans14"},
      {"menu/mission-complete/game-stage/font", "sans26b"},
      {"menu/mission-complete/titles/font", "sans18b"},
      {"menu/mission-complete/table/font", "sans14"},
      {"menu/mission-complete/tooltip/font", "sans12"},
      {"menu/trophy-room/tooltip/font", "sans12"},
      {"menu/game/interface/stage/font", "sans18b"},
      {"menu/game/interface/lives/font", "sans18b"},
      {"menu/game/interface/coins/font", "sans18b"},
      {"menu/game/interface/score/font", "sans18b"},
      {"menu/game/interface/word/font", "sans14"},
  };
  for (const auto& f : fonts) m.add("Init", "Font", f.id, std::string("fonts/") + f.file + ".txt");
}

void start_up(Manifest& m) {
  for (const char* cursor : {"pointer", "hand", "dragging", "aiming"}) {
    m.add("Init", "Image", std::string("cursor/") + cursor, std::string("images/cursors/") + cursor + ".png");
  }
  m.add("menu/loading", "Image", "menu/loading/background", "Gui/Backgrounds/loading.jpg");
  m.add("menu/loading", "Image", "menu/loading/progress-background", "images/loading/progress_background.png");
  m.add("menu/loading", "Image", "menu/loading/progress", "images/loading/progress.png");
}

void common(Manifest& m) {
  for (const char* type : {"big", "small", "hud"}) {
    for (const char* state : button_states) {
      m.add("Common", "Image", std::string("menu/buttons/") + type + "/" + state,
            std::string("images/buttons/") + type + "_" + state + ".png");
    }
  }
  for (const char* box : {"menu/options/full-screen", "menu/options/acceleration", "menu/options/custom-cursors",
                          "menu/help/show-again"}) {
    for (const char* state : check_states) {
      m.add("Common", "Image", std::string(box) + "/" + state, "images/controls/check_" + file_name(state) + ".png");
    }
  }
  for (const char* tooltip :
       {"menu/campaign/sublevel-button/tooltip", "menu/mission-complete/tooltip", "menu/trophy-room/tooltip"}) {
    m.add("Common", "Image", tooltip, "images/controls/tooltip.png");
  }
  for (const std::string& name : medal_names) {
    for (int grade = 0; grade < 3; ++grade) {
      const std::string g = std::to_string(grade);
      m.add("Common", "Image", "menu/game/medals/" + name + g, "images/medals/" + name + "_" + g + ".png");
    }
  }
}

void menus(Manifest& m) {
  m.add("menu/main", "Image", "menu/main/background", "Gui/Backgrounds/menu.jpg");
  for (const char* button : {"play", "options", "results", "exit", "help", "logoff", "trophy_room"}) {
    for (const char* state : button_states) {
      m.add("menu/main", "Image", std::string("menu/main/") + button + "/" + state,
            std::string("images/menu/") + button + "_" + state + ".png");
    }
  }
  for (const char* state : button_states) {
    m.add("menu/main", "Image", std::string("menu/main/publisher_button/") + state,
          std::string("images/menu/publisher_") + state + ".png");
  }

  const std::string campaign = "menu/campaign";
  m.add(campaign, "Image", campaign + "/background", "Gui/Backgrounds/campaign.jpg");
  for (std::size_t level = 0; level < level_themes.size(); ++level) {
    const std::string button = campaign + "/level-button/stage" + std::to_string(level);
    m.add(campaign, "Image", button + "/light_on",
          std::string("images/campaign/level_") + level_themes[level] + "_light.png");
    m.add(campaign, "Image", button + "/shine_static", "images/campaign/level_shine.png");
    m.add(campaign, "Image", button + "/shine_dynamic", "images/campaign/level_shine_anim.png", cels(8));
    for (int sub_level = 0; sub_level < 3; ++sub_level) {
      const std::string marker =
          campaign + "/sublevel-button/stage" + std::to_string(level) + "-" + std::to_string(sub_level);
      m.add(campaign, "Image", marker + "/image", "images/campaign/sublevel.png");
      m.add(campaign, "Image", marker + "/image_record", "images/campaign/sublevel_record.png");
      m.add(campaign, "Image", marker + "/shine_static", "images/campaign/sublevel_shine.png");
      m.add(campaign, "Image", marker + "/shine_dynamic", "images/campaign/sublevel_shine_anim.png", cels(8));
      m.add(campaign, "Image", marker + "/animation", "images/campaign/sublevel_anim.png", cels(8));
    }
  }

  m.add("menu/best-results", "Image", "menu/best-results/background", "Gui/Backgrounds/results.jpg");
  m.add("menu/credits", "Image", "menu/credits/background", "Gui/Backgrounds/credits.jpg");
  m.add("menu/trophy-room", "Image", "menu/trophy-room/background", "Gui/Backgrounds/trophy.jpg");

  m.add("menu/new-player", "Image", "menu/new-player/background", "images/dialogs/new_player.png");
  m.add("menu/new-player", "Image", "menu/new-player/edit", "images/controls/edit.png");

  const std::string list = "menu/select-player/list-box";
  m.add("menu/select-player", "Image", "menu/select-player/background", "images/dialogs/select_player.png");
  m.add("menu/select-player", "Image", list + "/background", "images/controls/list.png");
  m.add("menu/select-player", "Image", list + "/scrollbar/background", "images/controls/scroll_track.png");
  for (const char* state : {"normal", "active", "selected"}) {
    m.add("menu/select-player", "Image", list + "/scrollbar/thumb_" + state,
          std::string("images/controls/scroll_thumb_") + state + ".png");
    for (const char* arrow : {"up", "down"}) {
      m.add("menu/select-player", "Image", list + "/scrollbar/buttons/" + arrow + "/" + state,
            std::string("images/controls/scroll_") + arrow + "_" + state + ".png");
    }
  }

  m.add("menu/options", "Image", "menu/options/background", "images/dialogs/options.png");
  for (const char* slider : {"music", "sound"}) {
    m.add("menu/options", "Image", std::string("menu/options/") + slider + "/thumb",
          "images/controls/slider_thumb.png");
    m.add("menu/options", "Image", std::string("menu/options/") + slider + "/track",
          "images/controls/slider_track.png");
  }

  m.add("menu/help", "Image", "menu/help/background", "images/dialogs/help.png");
  m.add("menu/help", "Image", "menu/help/static_effect0", "images/help/twinkle.png", cels(8));
  m.add("menu/help", "Image", "menu/help/movable_effect0", "images/help/bubble.png", cels(8));

  m.add("menu/mission-complete", "Image", "menu/mission-complete/background", "images/dialogs/stats.png");
  for (const char* dialog : {"small", "normal"}) {
    const std::string group = std::string("menu/dialogs/") + dialog;
    m.add(group, "Image", group + "/background", std::string("images/dialogs/") + dialog + ".png");
  }
}

// Everything drawn on the playfield, loaded with the game screen.
void playfield(Manifest& m) {
  const std::string g = "menu/game";
  const auto add = [&m, &g](const std::string& id, const std::string& path, int count = 1) {
    m.add(g, "Image", id, path, count > 1 ? cels(count) : std::string());
  };
  for (const std::string& colour : ball_colours) add("ball-" + colour, "images/balls/ball_" + colour + ".png", 16);
  add("ball-wild", "images/balls/ball_wild.png", 8);
  add("ball_shadow", "images/balls/ball_shadow.png");
  for (const char* special : {"bomb", "lightning", "aiming_hit"}) {
    add(std::string("ball-") + special, std::string("images/balls/") + special + ".png", 16);
    add(std::string("ball-") + special + "_intensive", std::string("images/balls/") + special + "_intensive.png", 16);
  }
  add("ball_glowing_active", "images/balls/glow_active.png", 8);
  add("ball_glowing_passive", "images/balls/glow_passive.png", 8);
  add("wild_ball_stars", "images/balls/wild_stars.png", 8);

  add("platform", "images/game/platform.png");
  add("platform_shadow", "images/game/platform_shadow.png");
  std::vector<std::string> previews = ball_colours;
  previews.insert(previews.end(), {"wild", "bomb", "lightning", "aiming_hit"});
  for (const std::string& preview : previews) {
    add("platform_ball_" + preview, "images/game/preview_" + preview + ".png");
  }
  for (int i = 0; i < 2; ++i) add("platform_lightning" + std::to_string(i), "images/game/platform_lightning.png", 8);
  add("ostrel_head", "images/game/ostrel_head.png", 8);
  add("ostrel_tail", "images/game/ostrel_tail.png", 8);
  add("door", "images/game/door.png", 8);
  add("lift", "images/game/lift.png");

  // Falling bonuses spin through 16 cels; each has a shadow of its own id.
  std::vector<std::string> bonuses = {"wild_ball", "slowing",   "go_back",    "stop",
                                      "bomb",      "lightning", "pull_in",    "intensifier",
                                      "progress",  "coin",      "aiming_hit", "sequence_acceleration"};
  for (const std::string& bonus : bonuses) add(bonus, "images/bonuses/" + bonus + ".png", 16);
  for (const std::string& colour : ball_colours) {
    add("colorbomb-" + colour, "images/bonuses/colorbomb_" + colour + ".png", 16);
  }
  bonuses.push_back("colorbomb");
  for (int jewel = 0; jewel < 3; ++jewel) {
    const std::string name = "jewel" + std::to_string(jewel);
    add(name, "images/bonuses/" + name + ".png", 16);
    add(name + "_glowing", "images/bonuses/jewel_glow.png", 8);
    bonuses.push_back(name);
  }
  for (std::size_t letter = 0; letter < bonus_word.size(); ++letter) {
    const std::string name = "letter_" + std::to_string(letter);
    add(name, "images/bonuses/" + name + ".png", 16);
    bonuses.push_back(name);
  }
  for (const std::string& bonus : bonuses) add(bonus + "_shadow", "images/bonuses/shadow.png");

  const struct {
    const char* id;
    const char* file;
  } stars[] = {
      {"star_tail", "star_tail"},
      {"star_shining", "star_shining"},
      {"catch_bonus_star_small", "catch_small"},
      {"catch_bonus_star_big", "catch_big"},
      {"lightning_effect", "lightning"},
      {"lightning_intensive_effect", "lightning_intensive"},
      {"explosion_center_star", "explosion_center"},
      {"explosion_star0", "explosion_star0"},
      {"explosion_star1", "explosion_star1"},
      {"intensify_effect", "intensify"},
      {"roll_in_center_star", "roll_in_center"},
      {"roll_in_star0", "roll_in_star0"},
      {"roll_in_star1", "roll_in_star1"},
      {"effect_level_complete", "level_complete"},
      {"effect_level_complete_explosion_star0", "level_complete_star0"},
      {"effect_level_complete_explosion_star1", "level_complete_star1"},
      {"effect_head_and_tail_destroing_star0", "creature_star0"},
      {"effect_head_and_tail_destroing_star1", "creature_star1"},
      {"effect_medal", "medal_star"},
  };
  for (const auto& star : stars) add(star.id, std::string("images/effects/") + star.file + ".png", 8);
  std::vector<std::string> consumed = ball_colours;
  consumed.push_back("wild");
  for (const std::string& colour : consumed) {
    add("consuming_" + colour, "images/effects/consuming_" + colour + ".png", 8);
  }

  for (const char* scenery : {"butterfly", "dust", "eagle", "snow", "portal"}) {
    add(std::string("anim_") + scenery, std::string("images/scenery/") + scenery + ".png", 8);
  }

  add("menu/game/interface/life-image", "images/hud/life.png");
  add("menu/game/interface/coin-image", "images/hud/coin.png");
  add("menu/game/interface/level-progress", "images/hud/progress.png");
}

}  // namespace

void Manifest::add(const std::string& group, const std::string& kind, const std::string& id, const std::string& path,
                   const std::string& attributes) {
  Group* target = nullptr;
  for (Group& g : groups_) {
    if (g.name == group) target = &g;
  }
  if (target == nullptr) target = &groups_.emplace_back(Group{group, {}});
  target->entries.push_back({kind, id, path, attributes});
}

bool Manifest::write(const std::filesystem::path& folder) const {
  std::string xml =
      "<?xml version=\"1.0\"?>\n"
      "<!-- Every image and font of the game by group. Made by tools/sample_data. -->\n"
      "<ResourceManifest>\n";
  for (const Group& group : groups_) {
    xml += "  <Resources id=\"" + group.name + "\">\n    <SetDefaults path=\"data\" idprefix=\"\"/>\n";
    for (const Entry& e : group.entries) {
      xml += "    <" + e.kind + " id=\"" + e.id + "\" path=\"" + e.path + "\"" + e.attributes + "/>\n";
    }
    xml += "  </Resources>\n";
  }
  xml += "</ResourceManifest>\n";
  std::ofstream out(folder / "resources.xml", std::ios::binary | std::ios::trunc);
  out << xml;
  return static_cast<bool>(out.flush());
}

Manifest game_manifest() {
  Manifest m;
  fonts(m);
  start_up(m);
  common(m);
  menus(m);
  playfield(m);
  return m;
}

}  // namespace sample_data
