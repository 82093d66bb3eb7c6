/*
 * Checks particle effects from the stored 128-byte record through emission, stepping and moving to
 * drawing. The file tests write a record into the fixture's data folder and read it back as
 * parameters with speeds divided by 100, as an emitter that holds the stored numbers, and through
 * a skin node. Most emitter tests use no file and build parameters with fixed ranges, so counts
 * and ages follow by arithmetic from the rate and the step length. Their call order is fire or
 * fire_at to start emission, update to advance it, then a look at the live particles by index. The
 * last tests take the bounding box and the maths helpers on their own.
 */
#include "lark/gui/particle_emitter.h"

#include <gtest/gtest.h>

#include <array>
#include <boost/make_shared.hpp>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_image.h"
#include "lark/gui/skin.h"
#include "skinned_fixture.h"

namespace nurax::lark {
namespace {

// A particle file built field by field, little-endian.
struct Record {
  // The defaults form a record the parser accepts, with each maximum at or above its minimum, so a
  // test can change one field and know what caused the result.
  Record() {
    put(16, 10.0f);   // particle life maximum
    put(32, 150.0f);  // speed minimum
    put(36, 300.0f);  // speed maximum
    put(44, 50.0f);   // gravity maximum
  }
  // Shifts the word out lowest byte first, so the layout does not depend on the host's byte order:
  // 25 at offset 4 becomes the bytes 19 00 00 00. The offset may be at most 124, as four bytes are
  // written by plain indexing.
  void put(std::size_t offset, std::uint32_t word) {
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((word >> (8 * i)) & 0xFF);
  }
  void put(std::size_t offset, std::int32_t value) { put(offset, static_cast<std::uint32_t>(value)); }
  // Copies the bit pattern instead of converting the number, so 10.0f is stored as 0x41200000 and
  // not as the integer 10.
  void put(std::size_t offset, float value) {
    std::uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    put(offset, word);
  }
  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }

  // A field that is not put stays zero. 128 bytes is the shortest length accepted; a test below
  // cuts off one byte and is refused.
  std::string bytes = std::string(128, '\0');
};

// Parameters with every random choice fixed except the place of birth.
ParticleParams fixed_params(std::int32_t rate, float life_time, float particle_life) {
  // Equal minimum and maximum leave a random pick of the particle life one possible result. A
  // life_time of -1 makes the emitter endless.
  ParticleParams params;
  params.emission_rate = rate;
  params.life_time = life_time;
  params.particle_life_min = params.particle_life_max = particle_life;
  return params;
}

class ParticleFileTest : public test::SkinnedTest {};

TEST_F(ParticleFileTest, ParamsDivideSpeedsAndAccelerationsAndTheEmitterKeepsThemAsStored) {
  Record record;
  record.put(4, std::int32_t{25});
  record.put(8, -1.0f);
  // Stored as 01 FF FF FF, so a reader that compared the whole word with 1 would take the flag as
  // unset.
  record.put(28, std::uint32_t{0xFFFFFF01});  // relative, then padding
  record.put(48, -400.0f);                    // radial acceleration minimum
  record.put(88, 0.5f);                       // red at birth
  record.put(124, 0.25f);                     // alpha variation
  mDir.write("data/fx/spark.psi", record.bytes + "trailing bytes are not read");

  const auto image = boost::make_shared<Lark::RecordingImage>(4, 4);
  // Reading into parameters divides speeds, gravity and accelerations by 100: 150 becomes 1.5, 50
  // becomes 0.5 and -400 becomes -4. Times and colours pass unchanged.
  const ParticleParams params("data/fx/spark.psi", image);
  EXPECT_EQ(params.image, image);
  EXPECT_EQ(params.emission_rate, 25);
  EXPECT_EQ(params.life_time, -1.0f);
  EXPECT_TRUE(params.relative);
  EXPECT_FLOAT_EQ(params.speed_min, 1.5f);
  EXPECT_FLOAT_EQ(params.speed_max, 3.0f);
  EXPECT_FLOAT_EQ(params.gravity_max, 0.5f);
  EXPECT_FLOAT_EQ(params.radial_accel_min, -4.0f);
  EXPECT_FLOAT_EQ(params.particle_life_max, 10.0f);  // not a speed: kept
  EXPECT_FLOAT_EQ(params.color_start.r, 0.5f);
  EXPECT_FLOAT_EQ(params.alpha_var, 0.25f);

  // The emitter's own reading skips that division, so its speeds are 100 times those of parameters
  // read from the same file.
  const ParticleEmitter emitter("data/fx/spark.psi", image);
  EXPECT_FLOAT_EQ(emitter.params().speed_min, 150.0f);
  EXPECT_FLOAT_EQ(emitter.params().radial_accel_min, -400.0f);
  EXPECT_EQ(emitter.params().image, image);

  // The image handed in is given up together with the values when the file does not open.
  const ParticleEmitter missing("data/fx/none.psi", image);
  EXPECT_EQ(missing.params().image, nullptr);
  EXPECT_EQ(missing.params().speed_min, 0.0f);
}

// A refused file reads as the all-zero set, as one that does not open.
TEST_F(ParticleFileTest, RefusesShortAndOutOfRangeRecords) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::size_t offset;
    float value;
    bool accepted;
  };
  // Each case changes one field of the valid default record, so a refusal comes from that field
  // alone. A life minimum of 11 fails against the default maximum of 10, and -1 passes as an
  // emitter life where -0.5 does not.
  const Case cases[] = {
      {"endless emitter", 8, -1.0f, true},           {"NaN size", 64, nan, false},
      {"infinite alpha variation", 124, inf, false}, {"negative emitter life", 8, -0.5f, false},
      {"negative particle life", 12, -1.0f, false},  {"life minimum above maximum", 12, 11.0f, false},
  };
  for (const Case& c : cases) {
    Record record;
    record.put(c.offset, c.value);
    ParticleParams parsed;
    EXPECT_EQ(parse_particle_record(record.data(), record.bytes.size(), parsed), c.accepted) << c.what;
    mDir.write("data/case.psi", record.bytes);
    const ParticleParams params("data/case.psi");
    // The default life maximum of 10 shows that the file was taken, and 0 that the whole record
    // was refused, not just the changed field.
    EXPECT_EQ(params.particle_life_max, c.accepted ? 10.0f : 0.0f) << c.what;
  }
  Record negative_rate;
  // The rate is a whole number in the record, so it does not fit the table above, whose values are
  // floats.
  negative_rate.put(4, std::int32_t{-3});
  ParticleParams parsed;
  EXPECT_FALSE(parse_particle_record(negative_rate.data(), negative_rate.bytes.size(), parsed));

  mDir.write("data/short.psi", Record().bytes.substr(0, 127));
  const ParticleEmitter emitter("data/short.psi", boost::make_shared<Lark::RecordingImage>(4, 4));
  EXPECT_EQ(emitter.params().particle_life_max, 0.0f);
  EXPECT_EQ(emitter.params().image, nullptr);
}

TEST_F(ParticleFileTest, SkinReadsTheFileNamedByPsiBelowTheDataFolder) {
  Record record;
  record.put(4, std::int32_t{7});
  mDir.write("data/fx/spark.psi", record.bytes);
  // One node names a file below the data folder, one has no psi attribute and one climbs out with
  // "..". The last two still give an emitter, with a rate of 0, and not a null pointer.
  MakeSkin("<fx><spark psi='fx/spark.psi'/><none/><climbing psi='../spark.psi'/></fx>", "<fx/>", "");
  const std::unique_ptr<ParticleEmitter> emitter = skin()->particle_emitter("fx/spark");
  EXPECT_EQ(emitter->params().emission_rate, 7);
  EXPECT_FLOAT_EQ(emitter->params().speed_min, 150.0f);  // as stored
  // An emitter from the skin is idle until its caller fires it.
  EXPECT_FALSE(emitter->is_running());
  for (const char* node : {"fx/none", "fx/climbing"}) {
    EXPECT_EQ(skin()->particle_emitter(node)->params().emission_rate, 0) << node;
  }
}

// At 10 per second a step of 0.25 asks for 2.5 particles: two are made and 0.5 is carried. The
// next step asks for 2.5 + 0.5 = 3, which makes five. Dropping the fraction would give four.
TEST(ParticleEmitterTest, CarriesTheFractionOfAParticleToTheNextStep) {
  ParticleEmitter emitter(fixed_params(10, -1, 100));
  emitter.fire();
  emitter.update(0.25f);
  EXPECT_EQ(emitter.live_count(), 2);
  EXPECT_FLOAT_EQ(emitter.emission_remainder(), 0.5f);
  emitter.update(0.25f);
  EXPECT_EQ(emitter.live_count(), 5);
  EXPECT_FLOAT_EQ(emitter.emission_remainder(), 0.0f);
}

TEST(ParticleEmitterTest, StopsEmittingAtTheCapAndLosesTheParticlesNotMade) {
  ParticleEmitter emitter(fixed_params(1300, -1, 100));
  emitter.fire();
  emitter.update(0.5f);  // 650 asked for
  EXPECT_EQ(emitter.live_count(), ParticleEmitter::max_particles);
  EXPECT_FLOAT_EQ(emitter.emission_remainder(), 0.0f);
  emitter.update(0.5f);
  EXPECT_EQ(emitter.live_count(), ParticleEmitter::max_particles);

  // A rate far past what a step could make saturates.
  ParticleEmitter flood(fixed_params(std::numeric_limits<std::int32_t>::max(), -1, 100));
  flood.fire();
  // The largest rate over 1e6 seconds asks for about 2e15 particles, more than a 32-bit integer
  // holds, so converting that number before limiting it would be undefined behaviour.
  flood.update(1e6f);
  EXPECT_EQ(flood.live_count(), ParticleEmitter::max_particles);
}

TEST(ParticleEmitterTest, AFiredEmitterStopsWhenItsAgeReachesItsLife) {
  ParticleEmitter emitter(fixed_params(4, 1, 100));
  EXPECT_FALSE(emitter.is_running());
  emitter.fire();
  // At 4 per second each step of 0.25 makes one particle. As 0.25 is exact in binary, the fourth
  // step brings the age to exactly 1 and the emitter stops there.
  for (int step = 1; step <= 3; ++step) {
    emitter.update(0.25f);
    EXPECT_TRUE(emitter.is_running());
    EXPECT_EQ(emitter.live_count(), step);
  }
  emitter.update(0.25f);
  EXPECT_FALSE(emitter.is_running());
  EXPECT_EQ(emitter.live_count(), 3);  // nothing emitted on the stopping step
  emitter.update(0.25f);
  EXPECT_EQ(emitter.live_count(), 3);  // the particles live on

  // Passing true removes the live particles as well; false ends the emission and lets them fly on.
  emitter.stop(true);
  EXPECT_EQ(emitter.live_count(), 0);
}

TEST(ParticleEmitterTest, AnEndlessEmitterReportsRunningAfterStop) {
  ParticleEmitter emitter(fixed_params(4, -1, 100));
  emitter.fire();
  EXPECT_EQ(emitter.age(), ParticleEmitter::endless_age);
  // After this call is_running still gives true, so a caller cannot use it to learn whether an
  // endless emitter is still making particles.
  emitter.stop(false);
  EXPECT_TRUE(emitter.is_running());
  emitter.update(1);
  EXPECT_EQ(emitter.live_count(), 0);  // but emits nothing
}

TEST(ParticleEmitterTest, AFixedStepRunsOnceAndDropsTheTimeBeyondIt) {
  // 50 steps per second make a step of 0.02. The first 0.01 is collected without a step; with 0.04
  // more it is 0.05, of which one step runs and the remainder after whole steps, 0.01, is kept. An
  // emitter with a fixed step therefore falls behind real time when updates are longer than the
  // step.
  ParticleEmitter emitter(fixed_params(0, 10, 100), 50);
  EXPECT_FLOAT_EQ(emitter.step_length(), 0.02f);
  emitter.fire();
  emitter.update(0.01f);
  EXPECT_FLOAT_EQ(emitter.age(), 0.0f);  // below one step: no step
  emitter.update(0.04f);
  EXPECT_FLOAT_EQ(emitter.age(), 0.02f);  // one step, not two
  EXPECT_NEAR(emitter.step_accumulator(), 0.01f, 1e-6f);

  // A huge elapsed time still ends with less than one step carried.
  emitter.update(1e30f);
  // The carry has to stay from 0 up to below one step. Subtracting steps in a loop would not get
  // there, because taking 0.02 from a float as large as 1e30 leaves it unchanged.
  EXPECT_LT(emitter.step_accumulator(), emitter.step_length());
  EXPECT_GE(emitter.step_accumulator(), 0.0f);
  // A NaN added to the accumulator would remain in it through later additions, so it has to be
  // turned away on entry.
  emitter.update(std::numeric_limits<float>::quiet_NaN());  // ignored
  EXPECT_FALSE(std::isnan(emitter.step_accumulator()));

  EXPECT_EQ(ParticleEmitter(fixed_params(0, 10, 100), -5).step_length(), 0.0f);
}

// A dead particle's slot takes the last live one, which is stepped at once.
TEST(ParticleEmitterTest, TheLastLiveParticleTakesTheSlotOfADeadOne) {
  ParticleEmitter emitter(fixed_params(2, -1, 1));
  emitter.fire();
  emitter.update(0.5f);  // A
  emitter.update(0.5f);  // B
  ASSERT_EQ(emitter.live_count(), 2);
  // One particle is born per step, at age 0 and after the others have been stepped. Here A reaches
  // its life of 1 and B goes from 0 to 0.5; without the immediate step B would still be at 0. An
  // index is therefore no lasting name for a particle.
  emitter.update(0.5f);  // A dies, B moves to slot 0; C is born
  ASSERT_EQ(emitter.live_count(), 2);
  EXPECT_FLOAT_EQ(emitter.particle(0).age, 1.0f - 0.5f);
  EXPECT_FLOAT_EQ(emitter.particle(1).age, 0.0f);
}

TEST(ParticleEmitterTest, ParticlesFlyByTheirVelocityEveryStep) {
  ParticleParams params = fixed_params(1, -1, 100);
  // A quarter turn points along x, so the angle is not measured from the x axis.
  params.direction = 1.5707964f;  // straight along x
  params.speed_min = params.speed_max = 3;
  params.gravity_min = params.gravity_max = 4;
  params.size_start = 1;
  params.size_end = 3;
  params.size_var = 1;
  ParticleEmitter emitter(params);
  emitter.fire_at(50, 60);
  emitter.update(1);
  ASSERT_EQ(emitter.live_count(), 1);
  // Copied, because the next update changes the particle in place and the checks below need its
  // state at birth.
  const Particle born = emitter.particle(0);
  EXPECT_NEAR(born.velocity_x, 3, 1e-5);
  EXPECT_NEAR(born.velocity_y, 0, 1e-5);
  EXPECT_NEAR(born.x, 50, 2);
  // The size runs evenly to its end value over the life of 100, starting from the size this
  // particle got after the random variation.
  EXPECT_NEAR(born.size_delta, (3 - born.size) / 100, 1e-6);
  emitter.stop(false);
  emitter.update(0.5f);
  // Gravity acts first, 4 x 0.5 = 2, and the position then takes the whole new velocity (3, 2).
  // Velocity is thus a distance per step, and more updates per second make particles fly faster.
  const Particle& moved = emitter.particle(0);
  EXPECT_NEAR(moved.velocity_y, 2, 1e-5);  // gravity x dt
  EXPECT_NEAR(moved.x, born.x + 3, 1e-4);  // the velocity, not times dt
  EXPECT_NEAR(moved.y, born.y + 2, 1e-4);
}

TEST(ParticleEmitterTest, MovingCarriesTheParticlesOrSpreadsTheNextOnes) {
  ParticleEmitter emitter(fixed_params(1, -1, 100));
  emitter.move_to(5, 5, false);
  EXPECT_EQ(emitter.previous_x(), 5);  // stopped: both ends move
  emitter.fire_at(10, 20);
  emitter.update(1);
  const float x = emitter.particle(0).x;
  // With true the move of 100 along x is applied to the live particles and to the previous
  // position alike.
  emitter.move_to(110, 20, true);
  EXPECT_FLOAT_EQ(emitter.particle(0).x, x + 100);
  EXPECT_EQ(emitter.previous_x(), 110);
  // With false the particles stay, and the previous position stays behind at 110, which leaves the
  // stretch from 110 to 210 for the next births.
  emitter.move_to(210, 20, false);
  EXPECT_EQ(emitter.previous_x(), 110);  // running: the path it moved
  EXPECT_EQ(emitter.x(), 210);
  EXPECT_FLOAT_EQ(emitter.particle(0).x, x + 100);
}

TEST(ParticleEmitterTest, AssigningParametersKeepsTheRunningState) {
  ParticleEmitter emitter(fixed_params(10, -1, 100));
  emitter.fire();
  emitter.update(0.5f);
  ParticleParams other = fixed_params(3, 5, 1);
  other.image = boost::make_shared<Lark::RecordingImage>(2, 2);
  // Replaces the parameters and nothing else: the 10 x 0.5 = 5 particles stay, and the age remains
  // the endless marker although the new life is 5 seconds.
  emitter = other;
  EXPECT_EQ(emitter.params().emission_rate, 3);
  EXPECT_EQ(emitter.params().image, other.image);
  EXPECT_EQ(emitter.live_count(), 5);
  EXPECT_EQ(emitter.age(), ParticleEmitter::endless_age);
}

TEST(ParticleEmitterTest, DrawsClampedColoursAndRestoresTheContext) {
  auto sprite = boost::make_shared<Lark::RecordingImage>(4, 4);
  sprite->mFilePath = "spark";
  ParticleParams params = fixed_params(1, -1, 100);
  params.image = sprite;
  params.size_start = params.size_end = 1;
  params.color_start = {2.0f, 0.5f, -1.0f, 1.0f};  // red above 1, blue below 0
  params.color_end = params.color_start;
  ParticleEmitter emitter(params);
  emitter.fire_at(20, 20);
  emitter.update(1);

  Lark::RecordingImage screen(100, 100);
  Lark::Graphics g(&screen);
  // Mode and colour differ from what the emitter draws with, so a context that is not restored
  // shows up below.
  g.SetDrawMode(1);
  g.SetColor(Lark::Color(1, 2, 3, 4));
  emitter.draw(&g);
  const std::vector<std::string> log = screen.Take();
  ASSERT_EQ(log.size(), 2u);                                          // the context's begin_draw, then one draw
  // The digits are alpha, red, green and blue: 2.0 is held to ff, 0.5 x 255 = 127.5 is cut to 7f,
  // and -1.0 is held to 00.
  EXPECT_NE(log[1].find("ffff7f00 0"), std::string::npos) << log[1];  // clamped colour, normal mode
  EXPECT_EQ(g.GetDrawMode(), 1);
  EXPECT_EQ(g.GetColor(), Lark::Color(1, 2, 3, 4));
  EXPECT_FALSE(g.GetColorizeImages());
}

TEST(ParticleBoundsTest, GrowsAroundPointsAndTestsHalfOpen) {
  ParticleBounds box;
  // The first point sets all four sides, so the box does not stretch to the origin. With (0, 9) it
  // spans x from 0 to 4 and y from 5 to 9.
  box.encapsulate(4, 5);
  EXPECT_FALSE(box.empty);
  EXPECT_EQ(box.left, 4);
  EXPECT_EQ(box.bottom, 5);
  box.encapsulate(0, 9);
  EXPECT_TRUE(box.contains(0, 5));
  EXPECT_FALSE(box.contains(4, 5));  // right edge outside
  EXPECT_FALSE(box.contains(2, 9));  // bottom edge outside

  // Shares just the edge x = 4 with the box; the next one starts at 3 and overlaps it by a strip
  // one wide.
  ParticleBounds touching{4, 5, 8, 9, false};
  EXPECT_FALSE(box.intersects(touching));  // strict
  ParticleBounds overlapping{3, 5, 8, 9, false};
  EXPECT_TRUE(box.intersects(overlapping));
}

TEST(ParticleMathTest, InverseSquareRootIsCloseAndZeroGivesNoDirection) {
  for (const float v : {0.25f, 4.0f, 1e4f}) EXPECT_NEAR(inv_sqrt(v) * std::sqrt(v), 1.0f, 3e-3f) << v;
  // An infinite result for zero would turn this product into NaN, and a vector of length zero
  // could not be normalised to zero.
  EXPECT_EQ(0.0f * inv_sqrt(0.0f), 0.0f);
  // Bounds in the wrong order give back the first one.
  EXPECT_EQ(random_int(5, 2), 5);
  for (int i = 0; i < 20; ++i) {
    const float f = random_float(-2, 2);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 2.0f);
  }
}

}  // namespace
}  // namespace nurax::lark
