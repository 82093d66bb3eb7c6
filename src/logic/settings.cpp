/*
 * Defines the game's tunable values as read-only objects, each tying a "section/@name" key to a
 * typed default; the logic code reads them through value(). They are initialised from top to
 * bottom within this file, but C++ fixes no such order between source files, so static
 * initialisers elsewhere must not depend on them. A const at namespace scope is private to its
 * file unless it was declared extern before, so a new setting needs a declaration in the header
 * too.
 */
#include "logic/settings.h"

namespace nurax::ob::logic::settings {

// Registration order is the order of definition here, which fixes the order
// in which missing keys are appended to the application file.
// "sequence/@size_small_seq" and "lift_system/@door_height" have two readers
// each; one value object serves both.

const lark::ConfigValueReadOnly<int> game_num_lifes("game/@num_lifes", 3);
const lark::ConfigValueReadOnly<float> game_delay_after_roll_in_last("game/@delay_after_roll_in_last", 1.5f);
const lark::ConfigValueReadOnly<float> game_length_for_delete_ball_when_roll_in_back(
    "game/@length_for_delete_ball_when_roll_in_back", 100.0f);
const lark::ConfigValueReadOnly<unsigned int> sequence_size_small_seq("sequence/@size_small_seq", 2u);
const lark::ConfigValueReadOnly<unsigned int> bonuses_high_speed_bonus_increment("bonuses/@high_speed_bonus_increment",
                                                                                 20u);
const lark::ConfigValueReadOnly<bool> debug_auto_testing("debug/@auto_testing", false);
const lark::ConfigValueReadOnly<float> level_complete_effect_time_after_last_explosion(
    "level_complete_effect/@time_after_last_explosion", 1.5f);
const lark::ConfigValueReadOnly<float> level_complete_effect_explosions_interval_time(
    "level_complete_effect/@explosions_interval_time", 0.2f);
const lark::ConfigValueReadOnly<float> level_complete_effect_explosions_interval_path(
    "level_complete_effect/@explosions_interval_path", 20.0f);
const lark::ConfigValueReadOnly<float> level_complete_effect_points_for_path("level_complete_effect/@points_for_path",
                                                                             2.0f);
const lark::ConfigValueReadOnly<float> speed_k_friction("speed/@k_friction", 130.0f);
// Serves both directions of the lift. The floor and the chain move by the same product of speed
// and dt, for example 1 unit for a dt of 0.02, so a load stays on its floor.
const lark::ConfigValueReadOnly<float> lift_system_lift_speed("lift_system/@lift_speed", 50.0f);
// Lift adds the whole height to find its bottom level and LiftSystem adds half of it to centre the
// door. With 7 and a ball radius of 12.5 that is 19.5 and 16 below the top, and the two have to
// change together.
const lark::ConfigValueReadOnly<float> lift_system_door_height("lift_system/@door_height", 7.0f);
// Width and height are full extents around the launcher's centre, so a point is caught up to 75 to
// either side and 20 above or below. The track limits the centre and not the edges: with a right
// end at 700 the catch rectangle reaches 775.
const lark::ConfigValueReadOnly<float> platform_width("platform/@width", 150.0f);
const lark::ConfigValueReadOnly<float> platform_height("platform/@height", 40.0f);
const lark::ConfigValueReadOnly<float> platform_time_ball("platform/@time_ball", 0.5f);
// Given as a positive amount, because the upward sense comes from the direction (0, -1) that
// shoot() passes along.
const lark::ConfigValueReadOnly<float> platform_ball_speed("platform/@ball_speed", 600.0f);
// Negative because y grows downwards: a launcher at y 560 holds its piece at 540. A positive shift
// would put the piece below the launcher's centre.
const lark::ConfigValueReadOnly<float> platform_ball_shift("platform/@ball_shift", -20.0f);
const lark::ConfigValueReadOnly<float> ostrel_speed_rotation("ostrel/@speed_rotation", 0.04f);
const lark::ConfigValueReadOnly<float> ostrel_head_offset("ostrel/@head_offset", 3.0f);
const lark::ConfigValueReadOnly<float> ostrel_tail_offset("ostrel/@tail_offset", 3.0f);
// The lift counts one diameter, 25, for each piece, so four pieces make a stack of 100. The radius
// also enters the lift's bottom level and the door's position, so a change here shifts the whole
// shaft layout.
const lark::ConfigValueReadOnly<float> ball_radius("ball/@radius", 12.5f);
const lark::ConfigValueReadOnly<float> ball_speed_turning("ball/@speed_turning", 0.04f);
const lark::ConfigValueReadOnly<float> ball_speed_correction_dir("ball/@speed_correction_dir", 0.1f);
const lark::ConfigValueReadOnly<float> sequence_speed_after_connect_min("sequence/@speed_after_connect_min", -30.0f);
const lark::ConfigValueReadOnly<float> sequence_speed_after_connect_increment("sequence/@speed_after_connect_increment",
                                                                              -10.0f);
const lark::ConfigValueReadOnly<float> sequence_impulse_consume("sequence/@impulse_consume", 30.0f);
const lark::ConfigValueReadOnly<float> sequence_speed_for_sound_rolling("sequence/@speed_for_sound_rolling", 100.0f);
const lark::ConfigValueReadOnly<float> ostrel_connect_path("ostrel/@connect_path", 60.0f);
const lark::ConfigValueReadOnly<bool> debug_color_in_2_colors("debug/@color_in_2_colors", false);
const lark::ConfigValueReadOnly<float> ball_free_connection_speed("ball_free/@connection_speed", 300.0f);
// This is pi, half a turn in radians.
const lark::ConfigValueReadOnly<float> ball_free_angular_velocity("ball_free/@angular_velocity", 3.1415927f);
const lark::ConfigValueReadOnly<bool> ball_free_consume_when_collide("ball_free/@consume_when_collide", true);
const lark::ConfigValueReadOnly<int> bonus_word_points_for_word("bonus_word/@points_for_word", 5000);
// The key has two underscores before "path_to_finish" and the constant only one, since C++
// reserves identifiers that contain a double underscore. The string has to keep both, or a value
// stored under that key is no longer found. The next two settings follow the same pattern.
const lark::ConfigValueReadOnly<float> sequence_slowing_at_end_path_to_finish(
    "sequence/@slowing_at_end__path_to_finish", 500.0f);
const lark::ConfigValueReadOnly<float> sequence_slowing_at_end_speed_min("sequence/@slowing_at_end__speed_min", 5.0f);
const lark::ConfigValueReadOnly<float> sequence_slowing_at_end_k("sequence/@slowing_at_end__k", 1.5f);
const lark::ConfigValueReadOnly<float> sequence_speed_max_go_back_increment("sequence/@speed_max_go_back_increment",
                                                                            100.0f);
const lark::ConfigValueReadOnly<float> sequence_accel_go_back_increment("sequence/@accel_go_back_increment", -150.0f);
const lark::ConfigValueReadOnly<float> bonuses_gravitation("bonuses/@gravitation", 30.0f);
// This is 2*pi, a full turn in radians.
const lark::ConfigValueReadOnly<float> bonuses_speed_rotation("bonuses/@speed_rotation", 6.2831855f);
const lark::ConfigValueReadOnly<float> bonuses_time_pull_in("bonuses/@time_pull_in", 30.0f);
const lark::ConfigValueReadOnly<float> bonuses_progress_increment("bonuses/@progress_increment", 10.0f);
const lark::ConfigValueReadOnly<int> bonuses_points_for_jewel("bonuses/@points_for_jewel", 1000);
const lark::ConfigValueReadOnly<int> bonuses_increment_points_for_jewel("bonuses/@increment_points_for_jewel", 1000);
const lark::ConfigValueReadOnly<int> bonuses_points_for_coin("bonuses/@points_for_coin", 250);
const lark::ConfigValueReadOnly<int> bonuses_points_for_letter("bonuses/@points_for_letter", 1000);
const lark::ConfigValueReadOnly<int> bonuses_jewels_quantity("bonuses/@jewels_quantity", 3);
const lark::ConfigValueReadOnly<float> bonuses_bonusfall_radius("bonuses/@bonusfall_radius", 15.0f);
const lark::ConfigValueReadOnly<float> bonuses_bonusfall_speed0("bonuses/@bonusfall_speed0", 30.0f);
const lark::ConfigValueReadOnly<float> bonuses_bonusfall_speed_inc("bonuses/@bonusfall_speed_inc", 50.0f);
const lark::ConfigValueReadOnly<float> bonuses_sequence_acceleration_speed("bonuses/@sequence_acceleration_speed",
                                                                           100.0f);
// Stands apart from the other lift_system values; moving it up to them would change the order in
// which keys are registered.
const lark::ConfigValueReadOnly<float> lift_system_door_speed("lift_system/@door_speed", 50.0f);
// Platform falls back on this radius only when the held piece is not a BallAimingHit; otherwise
// the piece supplies its own. The intensive default doubles the radius and so covers four times
// the area.
const lark::ConfigValueReadOnly<float> special_rokul_radius_aiming_hit("special_rokul/@radius_aiming_hit", 100.0f);
const lark::ConfigValueReadOnly<float> special_rokul_radius_aiming_hit_intensive(
    "special_rokul/@radius_aiming_hit_intensive", 200.0f);
const lark::ConfigValueReadOnly<float> special_rokul_radius_explosion("special_rokul/@radius_explosion", 100.0f);
const lark::ConfigValueReadOnly<float> special_rokul_radius_explosion_intensive(
    "special_rokul/@radius_explosion_intensive", 200.0f);
// The full width of the strip, so 50 reaches 25 to either side of the piece, and a piece reporting
// 100 reaches 50. Like the aiming radius, it is Platform's fallback for a piece that is not a
// BallLightning.
const lark::ConfigValueReadOnly<float> special_rokul_width_lightning("special_rokul/@width_lightning", 50.0f);
const lark::ConfigValueReadOnly<float> special_rokul_width_lightning_intensive(
    "special_rokul/@width_lightning_intensive", 100.0f);
// The three durations are independent settings that share the default 10, so changing one leaves
// the others as they are.
const lark::ConfigValueReadOnly<float> bonus_speed_time_slowing("bonus_speed/@time_slowing", 10.0f);
const lark::ConfigValueReadOnly<float> bonus_speed_time_go_back("bonus_speed/@time_go_back", 10.0f);
const lark::ConfigValueReadOnly<float> bonus_speed_time_stop("bonus_speed/@time_stop", 10.0f);

}  // namespace nurax::ob::logic::settings
