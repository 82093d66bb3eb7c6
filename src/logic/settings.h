// The simulation's tuning constants: read-only values of the application
// configuration, registered in this order before main runs and read each
// time they are needed. Lengths are in field units, times in seconds,
// speeds in units per second, accelerations in units per second squared,
// angles in radians.
#pragma once

#include <limits>

#include "config/config_value.h"

namespace nurax::ob::logic::settings {

// Each name is only declared here; its one definition lives in a source file and is built at run
// time. Code that runs before main in another source file must not read these values, since C++
// fixes no order of initialisation between source files.
extern const lark::ConfigValueReadOnly<int> game_num_lifes;
// In seconds, so it compares directly with an accumulated float time; a step count would have to
// be multiplied by the step length first.
extern const lark::ConfigValueReadOnly<float> game_delay_after_roll_in_last;
extern const lark::ConfigValueReadOnly<float> game_length_for_delete_ball_when_roll_in_back;
// Unsigned: subtracting a larger number wraps round to a huge value instead of going below zero,
// and a negative int compared with it is converted to a huge value too. Cast before mixing it with
// signed counts.
extern const lark::ConfigValueReadOnly<unsigned int> sequence_size_small_seq;
extern const lark::ConfigValueReadOnly<unsigned int> bonuses_high_speed_bonus_increment;
extern const lark::ConfigValueReadOnly<bool> debug_auto_testing;
// The _time values are in seconds, while the _path value below is a length along the way. Both are
// plain floats, so the compiler will not notice if they are swapped.
extern const lark::ConfigValueReadOnly<float> level_complete_effect_time_after_last_explosion;
extern const lark::ConfigValueReadOnly<float> level_complete_effect_explosions_interval_time;
extern const lark::ConfigValueReadOnly<float> level_complete_effect_explosions_interval_path;
extern const lark::ConfigValueReadOnly<float> level_complete_effect_points_for_path;
extern const lark::ConfigValueReadOnly<float> speed_k_friction;
extern const lark::ConfigValueReadOnly<float> lift_system_lift_speed;
extern const lark::ConfigValueReadOnly<float> lift_system_door_height;
extern const lark::ConfigValueReadOnly<float> platform_width;
extern const lark::ConfigValueReadOnly<float> platform_height;
// A time, a speed and a length stand side by side here; only speed times time gives a length, so
// 0.5 seconds at 200 units per second covers 100 units.
extern const lark::ConfigValueReadOnly<float> platform_time_ball;
extern const lark::ConfigValueReadOnly<float> platform_ball_speed;
extern const lark::ConfigValueReadOnly<float> platform_ball_shift;
// A rate of turn in radians: half a turn is about 3.14, not 180.
extern const lark::ConfigValueReadOnly<float> ostrel_speed_rotation;
extern const lark::ConfigValueReadOnly<float> ostrel_head_offset;
extern const lark::ConfigValueReadOnly<float> ostrel_tail_offset;
extern const lark::ConfigValueReadOnly<float> ball_radius;
extern const lark::ConfigValueReadOnly<float> ball_speed_turning;
extern const lark::ConfigValueReadOnly<float> ball_speed_correction_dir;
extern const lark::ConfigValueReadOnly<float> sequence_speed_after_connect_min;
extern const lark::ConfigValueReadOnly<float> sequence_speed_after_connect_increment;
extern const lark::ConfigValueReadOnly<float> sequence_impulse_consume;
extern const lark::ConfigValueReadOnly<float> sequence_speed_for_sound_rolling;
extern const lark::ConfigValueReadOnly<float> ostrel_connect_path;
extern const lark::ConfigValueReadOnly<bool> debug_color_in_2_colors;
extern const lark::ConfigValueReadOnly<float> ball_free_connection_speed;
extern const lark::ConfigValueReadOnly<float> ball_free_angular_velocity;
extern const lark::ConfigValueReadOnly<bool> ball_free_consume_when_collide;
// Whole points: dividing an int drops the fraction, so any scaling by a float factor has to
// convert first and choose its rounding.
extern const lark::ConfigValueReadOnly<int> bonus_word_points_for_word;
extern const lark::ConfigValueReadOnly<float> sequence_slowing_at_end_path_to_finish;
extern const lark::ConfigValueReadOnly<float> sequence_slowing_at_end_speed_min;
extern const lark::ConfigValueReadOnly<float> sequence_slowing_at_end_k;
// This one is a speed limit and the next an acceleration, matching y and z of the Vector3 speed
// triple; their order matters when such a triple is filled.
extern const lark::ConfigValueReadOnly<float> sequence_speed_max_go_back_increment;
extern const lark::ConfigValueReadOnly<float> sequence_accel_go_back_increment;
extern const lark::ConfigValueReadOnly<float> bonuses_gravitation;
extern const lark::ConfigValueReadOnly<float> bonuses_speed_rotation;
extern const lark::ConfigValueReadOnly<float> bonuses_time_pull_in;
extern const lark::ConfigValueReadOnly<float> bonuses_progress_increment;
extern const lark::ConfigValueReadOnly<int> bonuses_points_for_jewel;
extern const lark::ConfigValueReadOnly<int> bonuses_increment_points_for_jewel;
extern const lark::ConfigValueReadOnly<int> bonuses_points_for_coin;
extern const lark::ConfigValueReadOnly<int> bonuses_points_for_letter;
extern const lark::ConfigValueReadOnly<int> bonuses_jewels_quantity;
extern const lark::ConfigValueReadOnly<float> bonuses_bonusfall_radius;
extern const lark::ConfigValueReadOnly<float> bonuses_bonusfall_speed0;
extern const lark::ConfigValueReadOnly<float> bonuses_bonusfall_speed_inc;
extern const lark::ConfigValueReadOnly<float> bonuses_sequence_acceleration_speed;
// Stands apart from the other lift_system values because the list keeps the registration order.
// Moving a declaration changes nothing at run time, as initialisation follows the order of the
// definitions.
extern const lark::ConfigValueReadOnly<float> lift_system_door_speed;
// The three rokul measures come in pairs, plain and _intensive. Both of a pair are separate
// entries, and nothing here keeps one larger than the other, so a change to one does not carry
// over.
extern const lark::ConfigValueReadOnly<float> special_rokul_radius_aiming_hit;
extern const lark::ConfigValueReadOnly<float> special_rokul_radius_aiming_hit_intensive;
extern const lark::ConfigValueReadOnly<float> special_rokul_radius_explosion;
extern const lark::ConfigValueReadOnly<float> special_rokul_radius_explosion_intensive;
extern const lark::ConfigValueReadOnly<float> special_rokul_width_lightning;
extern const lark::ConfigValueReadOnly<float> special_rokul_width_lightning_intensive;
extern const lark::ConfigValueReadOnly<float> bonus_speed_time_slowing;
extern const lark::ConfigValueReadOnly<float> bonus_speed_time_go_back;
extern const lark::ConfigValueReadOnly<float> bonus_speed_time_stop;

// Where a value has no limit.
inline constexpr float infinity = std::numeric_limits<float>::infinity();

// The falling bonus kinds extend this skin path with their own name.
inline constexpr const char* bonus_skin_prefix = "menu/bonuses";

}  // namespace nurax::ob::logic::settings
