// Falling bonuses, effects and special pieces written to an object stream
// and read back through their factories.
#include <sstream>
#include <typeinfo>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "body_stream.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "game_fixture.h"
#include "logic/ball/ball_bonus.h"
#include "logic/bonus/bonus_effects.h"
#include "logic/bonus/bonus_fall_kinds.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/bonus/bonus_type.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;

// Writes each object as a shared reference of the base class and reads them
// back the same way.
template <class Base>
std::vector<boost::shared_ptr<Base>> through_stream(const std::vector<boost::shared_ptr<Base>>& objects) {
  std::stringbuf buffer(std::ios::out | std::ios::binary);
  io::OStream out(&buffer);
  out.write_header();
  for (const auto& object : objects) io::write_shared(out, object);
  EXPECT_TRUE(out.good());
  std::stringbuf input(buffer.str(), std::ios::in | std::ios::binary);
  io::IStream in(&input);
  in.read_header();
  std::vector<boost::shared_ptr<Base>> read(objects.size());
  for (auto& object : read) io::read_shared(in, object);
  EXPECT_EQ(in.state(), 0);
  return read;
}

TEST(BonusBodies, EveryFallingKindComesBackAsItsOwnClass) {
  test::ScopedSkin skin(std::map<std::string, std::string>{{"menu/bonus_word", "Ж"}, {"menu/bonuses/bomb", "Bomb"}});
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  std::vector<boost::shared_ptr<BonusFall>> originals;
  for (std::int32_t type = wild_ball; type <= sequence_acceleration; ++type) {
    originals.push_back(make_falling_bonus(bonuses, type, {10.0f * static_cast<float>(type), 50}));
    ASSERT_TRUE(originals.back()) << type;
    originals.back()->set_rotation(0.5f);
  }
  const auto read = through_stream(originals);
  for (std::size_t i = 0; i < read.size(); ++i) {
    const BonusFall& original = *originals[i];
    ASSERT_TRUE(read[i]) << i;
    const BonusFall& back = *read[i];
    EXPECT_EQ(typeid(back), typeid(original));
    EXPECT_EQ(back.type(), original.type());
    EXPECT_EQ(back.manager(), nullptr);
    EXPECT_EQ(back.game(), nullptr);
    EXPECT_EQ(test::save_body(back), test::save_body(original)) << original.type();
  }
  EXPECT_EQ(originals[bomb - 1]->name(), "Bomb");
  // The plain kinds' body: version, the 21-byte Obj body, the velocity, the
  // type and the name; the colour bomb, jewel and letter wrap it.
  EXPECT_EQ(test::save_body(*originals[bomb - 1]).size(), 1u + 21u + 8u + 4u + 4u + 4u);
  const auto jewel_body = test::save_body(*originals[jewel - 1]);
  EXPECT_EQ(jewel_body.substr(0, 2), std::string(2, '\0'));
  EXPECT_EQ(jewel_body.size(), 1u + 1u + 21u + 8u + 4u + 4u + 4u + 4u);
  // The letter body: version 1, the base, then the character as a u32.
  const auto letter_body = test::save_body(*originals[letter - 1]);
  EXPECT_EQ(letter_body.size(), 1u + 1u + 21u + 8u + 4u + 4u + 4u + 4u);
  EXPECT_EQ(letter_body[0], '\1');
  EXPECT_EQ(letter_body.substr(letter_body.size() - 4), std::string("\x16\x04\0\0", 4));
}

TEST(BonusBodies, EffectsKeepTheirTimesAndCount) {
  GameFixture f;
  f.start();
  f.step(1, 2.0f);
  const auto speed = boost::make_shared<BonusSpeed>(&f.game(), BonusBase::go_back, 10.0f);
  // Version, the base (version and kind), then duration before end time.
  std::string expected("\0\0\1\0\0\0", 6);
  const float times[] = {10.0f, 12.0f};
  expected.append(reinterpret_cast<const char*>(times), sizeof times);
  EXPECT_EQ(test::save_body(*speed), expected);

  const std::vector<boost::shared_ptr<BonusBase>> originals{speed,
                                                            boost::make_shared<BonusPullInApplier>(&f.game(), 40.0f),
                                                            boost::make_shared<BonusIntensifierApplier>(&f.game(), 1)};
  const auto read = through_stream(originals);
  for (std::size_t i = 0; i < read.size(); ++i) {
    ASSERT_TRUE(read[i]);
    const auto& got = *read[i];
    const auto& original = *originals[i];
    EXPECT_EQ(typeid(got), typeid(original));
    EXPECT_EQ(read[i]->game(), nullptr);
    EXPECT_EQ(read[i]->kind(), originals[i]->kind());
    EXPECT_EQ(test::save_body(*read[i]), test::save_body(*originals[i]));
  }
  EXPECT_EQ(BonusSpeed().kind(), BonusBase::unset);
}

TEST(BonusBodies, SpecialPiecesKeepTheirReachAndFlag) {
  const test::ScopedSettings settings;  // the reach comes from the configuration
  auto bomb = boost::make_shared<BallBomb>(3000);
  auto aiming = boost::make_shared<BallAimingHit>(3000);
  make_intensive(*bomb);
  make_intensive(*aiming);
  const std::vector<boost::shared_ptr<Ball>> originals{bomb, boost::make_shared<BallLightning>(3000), aiming};
  const auto read = through_stream(originals);
  for (std::size_t i = 0; i < read.size(); ++i) {
    ASSERT_TRUE(read[i]);
    const auto& got = *read[i];
    const auto& original = *originals[i];
    EXPECT_EQ(typeid(got), typeid(original));
    EXPECT_EQ(test::save_body(*read[i]), test::save_body(*originals[i]));
  }
  EXPECT_EQ(boost::dynamic_pointer_cast<BallBomb>(read[0])->radius(), 200.0f);
  EXPECT_EQ(boost::dynamic_pointer_cast<BallLightning>(read[1])->width(), 50.0f);
  EXPECT_TRUE(boost::dynamic_pointer_cast<BallAimingHit>(read[2])->intensive());
  // The bomb's body ends with the intensive flag and the radius.
  const std::string body = test::save_body(*bomb);
  const float radius = 200.0f;
  EXPECT_EQ(body.substr(body.size() - 5),
            std::string("\1", 1) + std::string(reinterpret_cast<const char*>(&radius), 4));
  EXPECT_EQ(body.substr(0, 2), std::string("\0\0", 2));
}

}  // namespace
}  // namespace nurax::ob::logic
