/*
 * Checks the stored bodies of linear and discrete tracks. A typed suite saves, loads and copies a
 * sample track for each listed key type and compares the bytes. The single tests compose bodies by
 * hand to fix the layout and to show what loading does with older forms, keys already held,
 * unordered or NaN times and input that ends early. The last one creates tracks by their stored
 * names and sends one through a shared reference.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "a3d/keys/discrete_interpolator.h"
#include "a3d/keys/linear_interpolator.h"
#include "a3d/rgba_f.h"
#include "a3d_test_support.h"
#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"

namespace nurax::g {
namespace {

using a3d_test::Bytes;
using a3d_test::load_body;
using a3d_test::MemoryIn;
using a3d_test::MemoryOut;
using a3d_test::save_body;
using lark::a3d::RgbaF;
using math::Quaternion;
using math::Vector3;
using FloatTrack = LinearInterpolator<LinearKey<float>>;
using NameTrack = DiscreteInterpolator<DiscreteKey<std::string>>;

// Read as a float this bit pattern is a NaN, so it cannot be mistaken for the ordinary first time
// with which an older body begins.
constexpr std::uint32_t linear_version = 0xFFFFFF01u;

// Three distinct values of each key type.
template <class T>
std::vector<T> sample_values() {
  // The branches must be constexpr: only the one chosen for T is compiled, and the braced values
  // of one type would not convert to another.
  if constexpr (std::is_same_v<T, std::string>) {
    return {"camera_1", "", "camera_top"};
  } else if constexpr (std::is_same_v<T, Quaternion<float>>) {
    return {{0, 0, 0, 1}, {0.5f, -0.5f, 0.5f, 0.5f}, {0, 1, 0, 0}};
  } else if constexpr (std::is_same_v<T, Vector3<float>>) {
    return {{1, 2, 3}, {-4, 0.5f, 6}, {7, 8, -9}};
  } else if constexpr (std::is_same_v<T, RgbaF>) {
    return {{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0.25f, 0.25f, 1, 0}};
  } else {
    return {T(1), T(-2), T(30)};
  }
}

template <class Track>
Track sample_track() {
  Track track;
  const auto values = sample_values<typename Track::value_type>();
  const float times[] = {0.2f, 1.5f, 4.0f};
  // Pairs each value with a time by index, so sample_values must not return more than the three
  // entries that times has.
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_TRUE(track.insert({values[i], times[i]}));
  // Inserting keys leaves the stored times alone, so they are set by hand to match the outer keys.
  track.set_first_time(0.2f);
  track.set_last_time(4.0f);
  return track;
}

// An empty fixture; it exists because a typed suite needs a class template to instantiate for each
// track type.
template <class Track>
class EveryTrack : public ::testing::Test {};

using TrackTypes =
    ::testing::Types<LinearInterpolator<LinearKey<Quaternion<float>>>, LinearInterpolator<LinearKey<Vector3<float>>>,
                     LinearInterpolator<LinearKey<RgbaF>>, FloatTrack, LinearInterpolator<LinearFloatKey>,
                     LinearInterpolator<LinearKey<std::int32_t>>, DiscreteInterpolator<DiscreteKey<Quaternion<float>>>,
                     DiscreteInterpolator<DiscreteKey<Vector3<float>>>, DiscreteInterpolator<DiscreteFloatKey>,
                     DiscreteInterpolator<DiscreteKey<float>>, DiscreteInterpolator<DiscreteKey<std::int32_t>>,
                     NameTrack>;
TYPED_TEST_SUITE(EveryTrack, TrackTypes);

TYPED_TEST(EveryTrack, RoundTripsByteForByte) {
  const TypeParam original = sample_track<TypeParam>();
  const std::string bytes = save_body(original);
  TypeParam loaded;
  load_body(loaded, bytes);
  // Exact comparison is right here, because the floats are stored as their bits and undergo no
  // arithmetic.
  EXPECT_EQ(loaded.first_time(), 0.2f);
  EXPECT_EQ(loaded.last_time(), 4.0f);
  ASSERT_EQ(loaded.keys().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded.keys()[i].value, original.keys()[i].value);
    EXPECT_EQ(loaded.keys()[i].time, original.keys()[i].time);
  }
  // Comparing the bytes again is stricter than comparing values, since 0 and −0 are equal as
  // floats but differ when stored.
  EXPECT_EQ(save_body(loaded), bytes);

  // The copy a factory makes carries the stored times and every key.
  const TypeParam copy(loaded);
  EXPECT_EQ(save_body(copy), bytes);
}

TEST(InterpolatorBody, LinearLayout) {
  FloatTrack track;
  // The later key goes in first, yet the saved body must list the keys by time, each with its
  // value before its time: 0 at 0, then 10 at 2.
  ASSERT_TRUE(track.insert({10.0f, 2.0f}));
  ASSERT_TRUE(track.insert({0.0f, 0.0f}));
  track.set_first_time(0.0f);
  track.set_last_time(2.0f);
  EXPECT_EQ(save_body(track),
            (Bytes() << linear_version << 0.0f << 2.0f << std::uint32_t{2} << 0.0f << 0.0f << 10.0f << 2.0f).str());
}

TEST(InterpolatorBody, DiscreteStringLayout) {
  NameTrack track;
  ASSERT_TRUE(track.insert({"cam", 1.0f}));
  // A discrete body opens with a single byte where a linear one has a 32-bit version. The first
  // and last time were never set, so their defaults max() and min() are stored. After the key
  // count of 1, the string is written as its 32-bit length 3 and its text, and the key time
  // follows.
  EXPECT_EQ(save_body(track),
            (Bytes() << std::uint8_t{0} << std::numeric_limits<float>::max() << std::numeric_limits<float>::min()
                     << std::uint32_t{1} << std::uint32_t{3} << std::string("cam") << 1.0f)
                .str());
}

TEST(InterpolatorBody, OlderLinearBodiesAddToTheKeysHeld) {
  // Two stored keys: value 5 at time 1 and value 6 at time 3.
  const std::string keys = (Bytes() << std::uint32_t{2} << 5.0f << 1.0f << 6.0f << 3.0f).str();
  // Without a version word the body starts with the first time; with
  // 0xFFFFFF00 it is read the same way.
  for (const std::string& head : {(Bytes() << 0.5f << 3.0f).str(), (Bytes() << 0xFFFFFF00u << 0.5f << 3.0f).str()}) {
    FloatTrack track;
    // Held keys are at times 1 and 2. The stored key at 1 is refused as a duplicate and the one at
    // 3 is added, which leaves the values 9, 8, 6. The first and last time, by contrast, are
    // overwritten from the body.
    ASSERT_TRUE(track.insert({9.0f, 1.0f}));
    ASSERT_TRUE(track.insert({8.0f, 2.0f}));
    load_body(track, head + keys);
    EXPECT_EQ(track.first_time(), 0.5f);
    EXPECT_EQ(track.last_time(), 3.0f);
    ASSERT_EQ(track.keys().size(), 3u);
    EXPECT_EQ(track.keys()[0].value, 9.0f);  // held before, kept over the stored key of time 1
    EXPECT_EQ(track.keys()[1].value, 8.0f);
    EXPECT_EQ(track.keys()[2].value, 6.0f);
  }
}

TEST(InterpolatorBody, CurrentBodiesReplaceTheKeys) {
  FloatTrack linear;
  ASSERT_TRUE(linear.insert({9.0f, 1.0f}));
  load_body(linear, (Bytes() << linear_version << 0.0f << 0.0f << std::uint32_t{1} << 5.0f << 7.0f).str());
  ASSERT_EQ(linear.keys().size(), 1u);
  EXPECT_EQ(linear.keys()[0].time, 7.0f);

  DiscreteInterpolator<DiscreteKey<float>> stepped;
  ASSERT_TRUE(stepped.insert({9.0f, 1.0f}));
  // Saving writes 0 in the leading byte, but a 7 there loads just the same and also replaces the
  // key held.
  load_body(stepped, (Bytes() << std::uint8_t{7} << 0.0f << 0.0f << std::uint32_t{1} << 5.0f << 7.0f).str());
  ASSERT_EQ(stepped.keys().size(), 1u);
  EXPECT_EQ(stepped.keys()[0].time, 7.0f);
}

TEST(InterpolatorBody, StoredKeysAreOrderedDeduplicatedAndNeverNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  FloatTrack track;
  // The pairs are value 1 at 4, 2 at 1, 3 at NaN, 4 at 1 and 5 at 0. The NaN key and the second
  // key at 1 are left out, and ordering the rest by time gives the values 5, 2, 1.
  load_body(track, (Bytes() << linear_version << 0.0f << 9.0f << std::uint32_t{5} << 1.0f << 4.0f << 2.0f << 1.0f
                            << 3.0f << nan << 4.0f << 1.0f << 5.0f << 0.0f)
                       .str());
  ASSERT_EQ(track.keys().size(), 3u);
  EXPECT_EQ(track.keys()[0].value, 5.0f);
  EXPECT_EQ(track.keys()[1].value, 2.0f);  // the first of the two keys at 1 s
  EXPECT_EQ(track.keys()[2].value, 1.0f);
  // The stored times stay as read, whatever the keys.
  EXPECT_EQ(track.last_time(), 9.0f);
}

TEST(InterpolatorBody, ShortBodyKeepsTheKeysReadBeforeIt) {
  // A count of a million keys, two of them present and a third cut short.
  const std::string bytes =
      (Bytes() << linear_version << 0.0f << 1.0f << std::uint32_t{1000000} << 1.0f << 0.0f << 2.0f << 1.0f << 3.0f)
          .str();
  FloatTrack track;
  // The stream is handled directly because its state after the failed read is part of the test.
  MemoryIn memory(bytes);
  track.load(memory.in);
  EXPECT_FALSE(memory.in.good());
  // The third key has a value but no time, so it is not added half read.
  ASSERT_EQ(track.keys().size(), 2u);
  EXPECT_EQ(track.keys()[1].value, 2.0f);
  // The stored count must not decide how much memory is reserved: a million keys of two floats
  // would take 8 MB for a body that holds two.
  EXPECT_LT(track.keys().capacity(), 1000u);
}

TEST(InterpolatorBody, StoredTracksAreMadeByTheirNames) {
  using namespace std::string_literals;
  // Lookup goes by the whole string, so the class and struct prefixes and the spaces between
  // closing brackets have to stay exactly as they are.
  const std::string names[] = {
      "class nurax::g::LinearInterpolator<struct nurax::g::LinearKey<float> >"s,
      "class nurax::g::LinearInterpolator<struct nurax::g::LinearKey<class nurax::math::Vector3<float> > >"s,
      "class nurax::g::LinearInterpolator<struct nurax::g::LinearKey<class nurax::math::Quaternion<float> > >"s,
      "class nurax::g::DiscreteInterpolator<struct nurax::g::DiscreteKey<class nurax::math::Vector3<float> > >"s,
      "class nurax::g::DiscreteInterpolator<struct nurax::g::DiscreteKey<class nurax::math::Quaternion<float> > >"s,
      "class nurax::g::LinearInterpolator<struct nurax::g::LinearFloatKey>"s,
      "class nurax::g::DiscreteInterpolator<struct nurax::g::DiscreteKey<class std::basic_string<char,struct "
      "std::char_traits<char>,class std::allocator<char> > > >"s,
      "class nurax::g::DiscreteInterpolator<struct nurax::g::DiscreteFloatKey>"s,
      "class nurax::g::LinearInterpolator<struct nurax::g::LinearKey<struct nurax::lark::a3d::RgbaF> >"s,
  };
  for (const std::string& name : names) {
    AbstractFactory* factory = AbstractFactory::find(name);
    ASSERT_NE(factory, nullptr) << name;
    io::Object* made = static_cast<io::Object*>(factory->create());
    // The object answers the name it was created by, so each of these is also the name used when
    // saving.
    EXPECT_STREQ(io::stream_name_of(*made), name.c_str());
    // The factory that created the object also destroys it. The check above does not end the test
    // on failure, so this line is still reached.
    factory->destroy(made);
  }

  // A shared reference to a track reads back as a track with its keys.
  const RefPtr<NameTrack> original(new NameTrack(sample_track<NameTrack>()));
  MemoryOut out;
  io::write_ref(out.out, original);
  MemoryIn in(out.bytes());
  // Starts out null, so the track found afterwards was created by read_ref from the stored record.
  RefPtr<NameTrack> loaded;
  io::read_ref(in.in, loaded);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(save_body(*loaded), save_body(*original));
}

}  // namespace
}  // namespace nurax::g
