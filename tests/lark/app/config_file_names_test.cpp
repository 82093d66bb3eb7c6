/*
 * Checks the paths built for the configuration files and the conversion of the update period from
 * seconds to whole milliseconds.
 */
#include "lark/app/config_file_names.h"

#include <gtest/gtest.h>

#include "lark/app/update_period.h"

namespace nurax::lark {
namespace {

TEST(ConfigFileNames, BesideTheExecutableAndInTheProductFolder) {
  EXPECT_EQ(application_config_file("/opt/ostrel/", "Rokul"), "/opt/ostrel/config/Rokul.cfg.xml");
  EXPECT_EQ(user_config_fallback_file("/opt/ostrel/", "Rokul"), "/opt/ostrel/config/Rokul_user.cfg.xml");
  EXPECT_EQ(user_config_relative_file("Rokul", "ostrel"), "config/Rokul_user.cfg.xml");
}

// Without a folder one fixed name serves both files; without the first name the second is used,
// then "config".
TEST(ConfigFileNames, FallBackWhenNamesAreUnknown) {
  EXPECT_EQ(application_config_file("", "Rokul"), "_nurax.cfg.xml");
  EXPECT_EQ(user_config_fallback_file("", "Rokul"), "_nurax.cfg.xml");
  EXPECT_EQ(user_config_relative_file("", "ostrel"), "config/ostrel_user.cfg.xml");
  EXPECT_EQ(user_config_relative_file("", ""), "config/config_user.cfg.xml");
}

TEST(UpdatePeriod, RoundsToMillisecondsAndNeverBelowOne) {
  // For example 0.0106 s is 10.6 ms and gives 11, while 1e30 is capped at 86,400,000 ms, one day.
  const struct {
    float dt;
    std::int64_t ms;
  } cases[] = {{0.032f, 32}, {0.0004f, 1}, {0.0f, 1}, {-1.0f, 1}, {0.0106f, 11}, {1e30f, 86'400'000}};
  for (const auto& c : cases) EXPECT_EQ(update_period_ms(c.dt), c.ms) << c.dt;
}

}  // namespace
}  // namespace nurax::lark
