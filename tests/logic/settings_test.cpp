/*
 * Checks how the simulation's settings fill an empty configuration with their defaults and how
 * they read a complete one. The table pairs keys with their expected text; the test loads the
 * values, saves the store and reads the file back through a separate Config, so the comparison
 * covers what was written and not what is in memory. The typed readers are then checked against
 * the same defaults, and again after one value is changed. The store is shared by the whole
 * process, so the order of steps matters and the last one puts the defaults back.
 */
#include "logic/settings.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/temp_dir.h"

namespace nurax::ob::logic {
namespace {

// The text is compared character for character, so it must be the exact form the writer gives: up
// to nine significant digits for a float, as 0.2f appears as 0.200000003, and no decimal point for
// a whole number such as 600.
struct KeyDefault {
  const char* key;
  const char* text;
};

// Every key of the simulation with its default as the file shows it.
const KeyDefault key_defaults[] = {
    {"game/@num_lifes", "3"},
    {"game/@delay_after_roll_in_last", "1.5"},
    {"game/@length_for_delete_ball_when_roll_in_back", "100"},
    {"sequence/@size_small_seq", "2"},
    {"bonuses/@high_speed_bonus_increment", "20"},
    {"debug/@auto_testing", "false"},
    {"level_complete_effect/@time_after_last_explosion", "1.5"},
    {"level_complete_effect/@explosions_interval_time", "0.200000003"},
    {"level_complete_effect/@explosions_interval_path", "20"},
    {"level_complete_effect/@points_for_path", "2"},
    {"speed/@k_friction", "130"},
    {"lift_system/@lift_speed", "50"},
    {"lift_system/@door_height", "7"},
    {"platform/@width", "150"},
    {"platform/@height", "40"},
    {"platform/@time_ball", "0.5"},
    {"platform/@ball_speed", "600"},
    {"platform/@ball_shift", "-20"},
    {"ostrel/@speed_rotation", "0.0399999991"},
    {"ostrel/@head_offset", "3"},
    {"ostrel/@tail_offset", "3"},
    {"ball/@radius", "12.5"},
    {"ball/@speed_turning", "0.0399999991"},
    {"ball/@speed_correction_dir", "0.100000001"},
    {"sequence/@speed_after_connect_min", "-30"},
    {"sequence/@speed_after_connect_increment", "-10"},
    {"sequence/@impulse_consume", "30"},
    {"sequence/@speed_for_sound_rolling", "100"},
    {"ostrel/@connect_path", "60"},
    {"debug/@color_in_2_colors", "false"},
    {"ball_free/@connection_speed", "300"},
    {"ball_free/@angular_velocity", "3.14159274"},
    {"ball_free/@consume_when_collide", "true"},
    {"bonus_word/@points_for_word", "5000"},
    {"sequence/@slowing_at_end__path_to_finish", "500"},
    {"sequence/@slowing_at_end__speed_min", "5"},
    {"sequence/@slowing_at_end__k", "1.5"},
    {"sequence/@speed_max_go_back_increment", "100"},
    {"sequence/@accel_go_back_increment", "-150"},
    {"bonuses/@gravitation", "30"},
    {"bonuses/@speed_rotation", "6.28318548"},
    {"bonuses/@time_pull_in", "30"},
    {"bonuses/@progress_increment", "10"},
    {"bonuses/@points_for_jewel", "1000"},
    {"bonuses/@increment_points_for_jewel", "1000"},
    {"bonuses/@points_for_coin", "250"},
    {"bonuses/@points_for_letter", "1000"},
    {"bonuses/@jewels_quantity", "3"},
    {"bonuses/@bonusfall_radius", "15"},
    {"bonuses/@bonusfall_speed0", "30"},
    {"bonuses/@bonusfall_speed_inc", "50"},
    {"bonuses/@sequence_acceleration_speed", "100"},
    {"lift_system/@door_speed", "50"},
    {"special_rokul/@radius_aiming_hit", "100"},
    {"special_rokul/@radius_aiming_hit_intensive", "200"},
    {"special_rokul/@radius_explosion", "100"},
    {"special_rokul/@radius_explosion_intensive", "200"},
    {"special_rokul/@width_lightning", "50"},
    {"special_rokul/@width_lightning_intensive", "100"},
    {"bonus_speed/@time_slowing", "10"},
    {"bonus_speed/@time_go_back", "10"},
    {"bonus_speed/@time_stop", "10"},
};

TEST(Settings, EmptyConfigurationGetsEveryDefaultWrittenBack) {
  const nurax::test::TempDir dir;
  const std::string file = dir / "application.cfg.xml";
  lark::Config& store = lark::Config::application();
  // The new directory holds no file yet, so the load fails. load_values() then fills in the
  // missing keys and returns true to say that the store has changed and needs saving.
  EXPECT_FALSE(store.load(file));
  EXPECT_TRUE(store.load_values());
  ASSERT_TRUE(store.save(file));

  lark::Config written;
  ASSERT_TRUE(written.load(file));
  for (const KeyDefault& d : key_defaults) {
    EXPECT_EQ(written.get_string(d.key), d.text) << d.key;
  }

  // The readers return floats, so the literals only have to round to the same float: 3.1415927f is
  // the value the file shows as 3.14159274.
  EXPECT_EQ(settings::ball_radius.value(), 12.5f);
  EXPECT_EQ(settings::platform_ball_speed.value(), 600.0f);
  EXPECT_EQ(settings::ball_free_angular_velocity.value(), 3.1415927f);
  EXPECT_EQ(settings::bonuses_speed_rotation.value(), 6.2831855f);
  EXPECT_EQ(settings::level_complete_effect_explosions_interval_time.value(), 0.2f);
  EXPECT_EQ(settings::game_num_lifes.value(), 3);
  EXPECT_EQ(settings::sequence_size_small_seq.value(), 2u);
  EXPECT_TRUE(settings::ball_free_consume_when_collide.value());
  EXPECT_FALSE(settings::debug_auto_testing.value());

  // Keys are appended in registration order.
  const auto& ball = store.elements().at("ball");
  ASSERT_EQ(ball.size(), 3u);
  EXPECT_EQ(ball[0].first, "radius");
  EXPECT_EQ(ball[1].first, "speed_turning");
  EXPECT_EQ(ball[2].first, "speed_correction_dir");

  // A complete file is not rewritten; its values are what the readers see.
  ASSERT_TRUE(store.load(file));
  // Only the store in memory changes; the file still holds 12.5. With no key missing,
  // load_values() returns false and ball_radius gives 20.
  store.set<float>("ball/@radius", 20.0f);
  EXPECT_FALSE(store.load_values());
  EXPECT_EQ(settings::ball_radius.value(), 20.0f);

  // Leave the defaults in force for whatever runs next in this process.
  ASSERT_TRUE(store.load(file));
  // The reload has put 12.5 back over the 20 set above, and this call passes it on to the readers.
  store.load_values();
  EXPECT_EQ(settings::ball_radius.value(), 12.5f);
}

}  // namespace
}  // namespace nurax::ob::logic
