/*
 * Defines the configuration values that the header declares, each object tying a key path to its
 * default. Including the header matters: its extern declarations give these namespace-level
 * constants external linkage, without which each would be private to this source file. Values of
 * both stores stand in one list, because the type of an object, not its place, picks the store.
 * Four of the names are references to the simulation's objects, so their keys are not registered a
 * second time here.
 */
#include "gui/settings.h"

#include "logic/settings.h"

namespace nurax::ob::gui::settings {

// Registration order is the order of definition here, which fixes the order
// in which missing keys are appended to a rewritten file.

const lark::ConfigValueReadOnly<bool> debug_open_all_levels("debug/@open_all_levels", false);
const lark::ConfigValueReadOnly<bool> loading_screen_close_auto("loading_screen/@close_auto", true);
// With 10 ms of loading per frame, one second of loading work is spread over about 100 frames.
const lark::ConfigValueReadOnly<unsigned int> loading_screen_loading_tick("loading_screen/@loading_tick", 10u);
const lark::ConfigValueReadOnly<bool> debug_usual_start("debug/@usual_start", true);
const lark::ConfigValueReadOnly<unsigned int> debug_start_level("debug/@start_level", 0u);
const lark::ConfigValueReadOnly<unsigned int> debug_start_sublevel("debug/@start_sublevel", 0u);
const lark::ConfigValueReadOnly<bool> debug_open_single_mode("debug/@open_single_mode", false);
const lark::ConfigValueReadOnly<bool> debug_show_all_medals("debug/@show_all_medals", false);
// References to the simulation's objects also link them in wherever these
// settings are used.
const lark::ConfigValueReadOnly<bool>& debug_auto_testing = logic::settings::debug_auto_testing;
// Only an alias, so it adds no key to the sequence here. The object is initialised with the
// simulation's definitions, and the language fixes no order between the dynamic initialisers of
// two source files.
const lark::ConfigValueReadOnly<float>& sequence_speed_for_sound_rolling =
    logic::settings::sequence_speed_for_sound_rolling;
const lark::ConfigValueReadOnly<bool> debug_draw_stats("debug/@draw_stats", true);
const lark::ConfigValueReadOnly<bool> debug_draw_ways("debug/@draw_ways", true);
const lark::ConfigValueReadOnly<bool> debug_draw_medals_stats("debug/@draw_medals_stats", true);
const lark::ConfigValueReadOnly<float> bonus_name_dtime("bonus_name/@dtime", 2.0f);
const lark::ConfigValueReadOnly<float> bonus_name_dh("bonus_name/@dh", -10.0f);
const lark::ConfigValueReadOnly<float>& bonuses_speed_rotation = logic::settings::bonuses_speed_rotation;
const lark::ConfigValueReadOnly<unsigned int>& bonuses_high_speed_bonus_increment =
    logic::settings::bonuses_high_speed_bonus_increment;
// Each offset is kept as two float keys, so a file can override x and leave y at its default. The
// defaults put offset 0 at (1, 1) and offset 1 at (10, 10), 9 apart on each axis.
const lark::ConfigValueReadOnly<float> render_bonusfall_shadow_offset0_x("render/@bonusfall_shadow_offset0_x", 1.0f);
const lark::ConfigValueReadOnly<float> render_bonusfall_shadow_offset0_y("render/@bonusfall_shadow_offset0_y", 1.0f);
const lark::ConfigValueReadOnly<float> render_bonusfall_shadow_offset1_x("render/@bonusfall_shadow_offset1_x", 10.0f);
const lark::ConfigValueReadOnly<float> render_bonusfall_shadow_offset1_y("render/@bonusfall_shadow_offset1_y", 10.0f);
const lark::ConfigValueReadOnly<float> render_bonusfall_shadow_speed("render/@bonusfall_shadow_speed", 10.0f);
// The default ends with a slash, but a configured value may not. Plain joining turns "Data/" and
// "x.txt" into "Data/x.txt", while "Data" would give "Datax.txt", so a reader has to see to the
// separator itself.
const lark::ConfigValueReadOnly<std::string> data_path("data/@path", "Data/");
// A user-store value among application ones. Gathering these in a group of their own, as the
// header does, would change the order of definition, which is what counts for registration.
const lark::UserConfigValue<bool> screen_full_screen("screen/@full_screen", true);
const lark::UserConfigValue<bool> screen_acceleration_3d("screen/@acceleration_3d", true);
const lark::ConfigValueReadOnly<int> screen_lx("screen/@lx", 800);
const lark::ConfigValueReadOnly<int> screen_ly("screen/@ly", 600);
const lark::UserConfigValue<bool> screen_custom_cursors("screen/@custom_cursors", false);
const lark::UserConfigValue<int> sound_volume("sound/@volume", 75);
const lark::UserConfigValue<int> music_volume("music/@volume", 50);
const lark::ConfigValueReadOnly<std::string> app_lang("app/@lang", "en");
// The default spells out the data folder and is not built from data_path, so changing data/@path
// alone leaves this path as it was.
const lark::ConfigValueReadOnly<std::string> data_music_playlist("data/@music_playlist", "Data/Music/playlist.txt");
// The effect has two sets of stars, numbered 0 and 1. By default set 1 has more stars than set 0
// (30 against 20), half the time (0.35 against 0.7) and 1.2 times the speed (120 against 100).
const lark::ConfigValueReadOnly<int> level_complete_effect_num_stars0("level_complete_effect/@num_stars0", 20);
const lark::ConfigValueReadOnly<float> level_complete_effect_time_star0("level_complete_effect/@time_star0", 0.7f);
const lark::ConfigValueReadOnly<float> level_complete_effect_speed_star0("level_complete_effect/@speed_star0", 100.0f);
const lark::ConfigValueReadOnly<int> level_complete_effect_num_stars1("level_complete_effect/@num_stars1", 30);
const lark::ConfigValueReadOnly<float> level_complete_effect_time_star1("level_complete_effect/@time_star1", 0.35f);
const lark::ConfigValueReadOnly<float> level_complete_effect_speed_star1("level_complete_effect/@speed_star1", 120.0f);
const lark::ConfigValueReadOnly<float> level_complete_effect_speed_dispersion("level_complete_effect/@speed_dispersion",
                                                                              0.4f);
const lark::ConfigValueReadOnly<float> level_complete_effect_time_usual_star("level_complete_effect/@time_usual_star",
                                                                             0.5f);
// The key text must stay letter for letter as it is, because it is what ties a value in an
// existing file to this object. The C++ name can change without touching any file.
const lark::ConfigValueReadOnly<int> effect_head_and_tail_destroing_num_stars0(
    "effect_head_and_tail_destroing/@num_stars0", 5);
// About 0.467. The f suffixes matter: in integers 7 / 15 would be 0.
const lark::ConfigValueReadOnly<float> effect_head_and_tail_destroing_time_star0(
    "effect_head_and_tail_destroing/@time_star0", 7.0f / 15.0f);
const lark::ConfigValueReadOnly<float> effect_head_and_tail_destroing_speed_star0(
    "effect_head_and_tail_destroing/@speed_star0", 25.0f);
const lark::ConfigValueReadOnly<int> effect_head_and_tail_destroing_num_stars1(
    "effect_head_and_tail_destroing/@num_stars1", 8);
// About 0.233, half the time of set 0, the same ratio as in the level-complete effect.
const lark::ConfigValueReadOnly<float> effect_head_and_tail_destroing_time_star1(
    "effect_head_and_tail_destroing/@time_star1", 7.0f / 30.0f);
// Again 1.2 times the speed of set 0: 25 becomes 30.
const lark::ConfigValueReadOnly<float> effect_head_and_tail_destroing_speed_star1(
    "effect_head_and_tail_destroing/@speed_star1", 30.0f);
const lark::ConfigValueReadOnly<float> effect_head_and_tail_destroing_speed_dispersion(
    "effect_head_and_tail_destroing/@speed_dispersion", 0.4f);
const lark::ConfigValueReadOnly<int> effect_medal_num_stars("effect_medal/@num_stars", 10);
const lark::ConfigValueReadOnly<float> effect_medal_time_star("effect_medal/@time_star", 1.0f);
const lark::ConfigValueReadOnly<float> effect_medal_speed_star("effect_medal/@speed_star", 50.0f);
const lark::ConfigValueReadOnly<float> effect_medal_speed_dispersion("effect_medal/@speed_dispersion", 0.4f);
const lark::ConfigValueReadOnly<bool> debug_draw_medal_name("debug/@draw_medal_name", true);
const lark::ConfigValueReadOnly<bool> debug_draw_bonus_name("debug/@draw_bonus_name", true);
// Ball 0 and ball 1 share the height 13 by default and lie 65 apart, at x 35 and 100.
const lark::ConfigValueReadOnly<float> render_platform_ball0_x("render/@platform_ball0_x", 35.0f);
const lark::ConfigValueReadOnly<float> render_platform_ball0_y("render/@platform_ball0_y", 13.0f);
const lark::ConfigValueReadOnly<float> render_platform_ball1_x("render/@platform_ball1_x", 100.0f);
const lark::ConfigValueReadOnly<float> render_platform_ball1_y("render/@platform_ball1_y", 13.0f);
// The sign is part of the value: by default the head offset is positive and the tail offset
// negative.
const lark::ConfigValueReadOnly<float> render_ostrel_head_offset("render/@ostrel_head_offset", 1.0f);
const lark::ConfigValueReadOnly<float> render_ostrel_tail_offset("render/@ostrel_tail_offset", -20.0f);
const lark::ConfigValueReadOnly<float> render_ostrel_head_time_animation("render/@ostrel_head_time_animation", 1.0f);
const lark::ConfigValueReadOnly<float> render_ostrel_tail_time_animation("render/@ostrel_tail_time_animation", 1.0f);
const lark::ConfigValueReadOnly<bool> debug_draw_control_rect("debug/@draw_control_rect", false);
const lark::ConfigValueReadOnly<bool> campaign_screen_draw_level_dynamic_shine(
    "campaign_screen/@draw_level_dynamic_shine", false);

}  // namespace nurax::ob::gui::settings
