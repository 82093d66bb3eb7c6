// The configuration values of the game's screens and in-game view: every
// key with its store, type and default, registered before main runs. The
// screens and the view read them from here.
#pragma once

#include <string>

#include "config/config_value.h"

namespace nurax::ob::gui::settings {

// Application store, read-only values, in registration order.
extern const lark::ConfigValueReadOnly<bool> debug_open_all_levels;
// Registered only: nothing reads it.
extern const lark::ConfigValueReadOnly<bool> loading_screen_close_auto;
// Milliseconds of resource loading per frame.
extern const lark::ConfigValueReadOnly<unsigned int> loading_screen_loading_tick;
extern const lark::ConfigValueReadOnly<bool> debug_usual_start;
extern const lark::ConfigValueReadOnly<unsigned int> debug_start_level;
extern const lark::ConfigValueReadOnly<unsigned int> debug_start_sublevel;
extern const lark::ConfigValueReadOnly<bool> debug_open_single_mode;
extern const lark::ConfigValueReadOnly<bool> debug_show_all_medals;
// The simulation registers these four keys too; one object serves both.
extern const lark::ConfigValueReadOnly<bool>& debug_auto_testing;
extern const lark::ConfigValueReadOnly<float>& sequence_speed_for_sound_rolling;
extern const lark::ConfigValueReadOnly<float>& bonuses_speed_rotation;
extern const lark::ConfigValueReadOnly<unsigned int>& bonuses_high_speed_bonus_increment;
// The three developer overlays of the playfield.
extern const lark::ConfigValueReadOnly<bool> debug_draw_stats;
extern const lark::ConfigValueReadOnly<bool> debug_draw_ways;
extern const lark::ConfigValueReadOnly<bool> debug_draw_medals_stats;
extern const lark::ConfigValueReadOnly<float> bonus_name_dtime;
extern const lark::ConfigValueReadOnly<float> bonus_name_dh;
extern const lark::ConfigValueReadOnly<float> render_bonusfall_shadow_offset0_x;
extern const lark::ConfigValueReadOnly<float> render_bonusfall_shadow_offset0_y;
extern const lark::ConfigValueReadOnly<float> render_bonusfall_shadow_offset1_x;
extern const lark::ConfigValueReadOnly<float> render_bonusfall_shadow_offset1_y;
extern const lark::ConfigValueReadOnly<float> render_bonusfall_shadow_speed;
// The data folder as configured (not normalised).
extern const lark::ConfigValueReadOnly<std::string> data_path;
extern const lark::ConfigValueReadOnly<int> screen_lx;
extern const lark::ConfigValueReadOnly<int> screen_ly;
extern const lark::ConfigValueReadOnly<std::string> app_lang;
extern const lark::ConfigValueReadOnly<std::string> data_music_playlist;
extern const lark::ConfigValueReadOnly<int> level_complete_effect_num_stars0;
extern const lark::ConfigValueReadOnly<float> level_complete_effect_time_star0;
extern const lark::ConfigValueReadOnly<float> level_complete_effect_speed_star0;
extern const lark::ConfigValueReadOnly<int> level_complete_effect_num_stars1;
extern const lark::ConfigValueReadOnly<float> level_complete_effect_time_star1;
extern const lark::ConfigValueReadOnly<float> level_complete_effect_speed_star1;
extern const lark::ConfigValueReadOnly<float> level_complete_effect_speed_dispersion;
extern const lark::ConfigValueReadOnly<float> level_complete_effect_time_usual_star;
extern const lark::ConfigValueReadOnly<int> effect_head_and_tail_destroing_num_stars0;
extern const lark::ConfigValueReadOnly<float> effect_head_and_tail_destroing_time_star0;
extern const lark::ConfigValueReadOnly<float> effect_head_and_tail_destroing_speed_star0;
extern const lark::ConfigValueReadOnly<int> effect_head_and_tail_destroing_num_stars1;
extern const lark::ConfigValueReadOnly<float> effect_head_and_tail_destroing_time_star1;
extern const lark::ConfigValueReadOnly<float> effect_head_and_tail_destroing_speed_star1;
extern const lark::ConfigValueReadOnly<float> effect_head_and_tail_destroing_speed_dispersion;
extern const lark::ConfigValueReadOnly<int> effect_medal_num_stars;
extern const lark::ConfigValueReadOnly<float> effect_medal_time_star;
extern const lark::ConfigValueReadOnly<float> effect_medal_speed_star;
extern const lark::ConfigValueReadOnly<float> effect_medal_speed_dispersion;
extern const lark::ConfigValueReadOnly<bool> debug_draw_medal_name;
extern const lark::ConfigValueReadOnly<bool> debug_draw_bonus_name;
extern const lark::ConfigValueReadOnly<float> render_platform_ball0_x;
extern const lark::ConfigValueReadOnly<float> render_platform_ball0_y;
extern const lark::ConfigValueReadOnly<float> render_platform_ball1_x;
extern const lark::ConfigValueReadOnly<float> render_platform_ball1_y;
extern const lark::ConfigValueReadOnly<float> render_ostrel_head_offset;
extern const lark::ConfigValueReadOnly<float> render_ostrel_tail_offset;
extern const lark::ConfigValueReadOnly<float> render_ostrel_head_time_animation;
extern const lark::ConfigValueReadOnly<float> render_ostrel_tail_time_animation;
// Level, sub-level and medal controls all outline their rectangles.
extern const lark::ConfigValueReadOnly<bool> debug_draw_control_rect;
extern const lark::ConfigValueReadOnly<bool> campaign_screen_draw_level_dynamic_shine;

// User store: what the player changes in the options. Readers ask the
// store each time.
extern const lark::UserConfigValue<bool> screen_full_screen;
extern const lark::UserConfigValue<bool> screen_acceleration_3d;
extern const lark::UserConfigValue<bool> screen_custom_cursors;
// Percent.
extern const lark::UserConfigValue<int> sound_volume;
extern const lark::UserConfigValue<int> music_volume;

}  // namespace nurax::ob::gui::settings
