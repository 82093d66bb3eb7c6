/*
 * Checks that the classes of a saved game can be made from their stored names and come back from a
 * stream unchanged. A table pairs names with body versions; for its entries an object is made
 * through AbstractFactory, written with its name, read back and saved again, and the two bodies
 * are compared byte by byte. In a stream the header comes before the objects, for writing and for
 * reading alike. Further tests cover a record whose class is not registered and the copying of a
 * chain through its factory.
 */
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "body_stream.h"
#include "foundation/stream/factory.h"
#include "foundation/stream/stream.h"
#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/bonus/bonus_fall_kinds.h"
#include "logic/chain/sequence.h"
#include "logic/way/way.h"

namespace nurax::ob::logic::test {
namespace {

// Every logic class a saved game names, with the version its body starts
// with.
struct Entry {
  // Used both to look up the factory and to check the name the object gives for itself, so it must
  // match to the letter, the leading "class " included.
  const char* name;
  // Compared with the first byte of the saved body. Raising a class's version means changing its
  // entry here too.
  std::uint8_t version;
};

constexpr Entry table_entries[] = {
    {"class nurax::ob::logic::Way", 2},
    {"class nurax::ob::logic::Mission", 0},
    {"class nurax::ob::logic::Platform", 0},
    {"class nurax::ob::logic::Sequence", 0},
    {"class nurax::ob::logic::Ball", 0},
    {"class nurax::ob::logic::BallFree", 5},
    {"class nurax::ob::logic::BallBomb", 0},
    {"class nurax::ob::logic::BallLightning", 0},
    {"class nurax::ob::logic::BallAimingHit", 0},
    {"class nurax::ob::logic::BallEmpty", 0},
    {"class nurax::ob::logic::OstrelRegion", 0},
    {"class nurax::ob::logic::BonusWordBonus", 1},
    {"class nurax::ob::logic::BonusWordLife", 1},
    {"class nurax::ob::logic::BonusSpeed", 0},
    {"class nurax::ob::logic::BonusPullInApplier", 0},
    {"class nurax::ob::logic::BonusIntensifierApplier", 0},
    {"class nurax::ob::logic::BonusWildBall", 0},
    {"class nurax::ob::logic::BonusSlowing", 0},
    {"class nurax::ob::logic::BonusGoBack", 0},
    {"class nurax::ob::logic::BonusStop", 0},
    {"class nurax::ob::logic::BonusBomb", 0},
    {"class nurax::ob::logic::BonusLightning", 0},
    {"class nurax::ob::logic::BonusColorBomb", 0},
    {"class nurax::ob::logic::BonusPullIn", 0},
    {"class nurax::ob::logic::BonusIntensifier", 0},
    {"class nurax::ob::logic::BonusProgress", 0},
    {"class nurax::ob::logic::BonusJewel", 0},
    {"class nurax::ob::logic::BonusCoin", 0},
    {"class nurax::ob::logic::BonusLetter", 1},
    {"class nurax::ob::logic::BonusAimingHit", 0},
    {"class nurax::ob::logic::BonusSequenceAcceleration", 0},
    {"class nurax::ob::logic::Door", 0},
    {"class nurax::ob::logic::Lift", 0},
};

// Gives null for a name that has no factory. The factory returns an untyped pointer, which is
// taken as io::Object and owned by the shared pointer from here on.
boost::shared_ptr<io::Object> make(const char* name) {
  AbstractFactory* factory = AbstractFactory::find_cstr(name);
  if (factory == nullptr) return {};
  return boost::shared_ptr<io::Object>(static_cast<io::Object*>(factory->create()));
}

TEST(LogicFactories, EveryClassIsRegisteredUnderItsNameAndRoundTrips) {
  ScopedSettings settings;
  GameFixture game;
  for (const Entry& entry : table_entries) {
    SCOPED_TRACE(entry.name);
    boost::shared_ptr<io::Object> object = make(entry.name);
    // Stops the test at a name that is not registered, since the lines below dereference the
    // object.
    ASSERT_TRUE(object);
    // An empty path is no valid record: a way is stored with its points;
    // nor is a letter bonus without its letter.
    if (std::string(entry.name) == Way::stream_name) object = polyline_way({{0, 0}, {100, 0}});
    // The factory's object is replaced by one that has its letter, here A; the class and the
    // expected name stay the same.
    if (std::string(entry.name) == BonusLetter::stream_name) {
      object = boost::make_shared<BonusLetter>(game.game().bonus_manager(), math::Point2<float>{}, L'A');
    }
    EXPECT_STREQ(io::stream_name_of(*object), entry.name);
    const std::string body = save_body(*object);
    // Must stop the test when it fails, because the next line reads the first byte.
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(static_cast<std::uint8_t>(body[0]), entry.version);

    std::stringbuf buffer;
    io::OStream out(&buffer);
    out.write_header();
    out.write_object(object.get(), entry.name);
    ASSERT_TRUE(out.good());
    std::stringbuf bytes(buffer.str());
    io::IStream in(&bytes);
    in.read_header();
    // The reader hands over a raw pointer that the caller owns.
    const std::unique_ptr<io::Object> read(in.read_object());
    ASSERT_TRUE(in.good());
    ASSERT_TRUE(read);
    EXPECT_STREQ(io::stream_name_of(*read), entry.name);
    // The bodies stand in for the objects' state, which lets one comparison serve all the classes
    // in the table.
    EXPECT_EQ(save_body(*read), body);
  }
}

TEST(LogicFactories, ARecordOfAnUnknownClassIsSkippedAsNull) {
  ScopedSettings settings;
  std::stringbuf buffer;
  io::OStream out(&buffer);
  out.write_header();
  // The temporary pointer from make lives until the end of the statement, so the object outlasts
  // the write.
  out.write_object(make("class nurax::ob::logic::Mission").get(), "class nurax::ob::logic::Mission");
  out.write_object(make("class nurax::ob::logic::Door").get(), "class nurax::ob::logic::Door");
  std::string bytes = buffer.str();
  // A later version's class: same length, name unknown here.
  const std::size_t at = bytes.find("logic::Mission");
  ASSERT_NE(at, std::string::npos);
  // Both names have 14 characters, so the bytes after them keep their places and a stored length
  // would still be right.
  bytes.replace(at, 14, "logic::Misxion");

  std::stringbuf source(bytes);
  io::IStream in(&source);
  in.read_header();
  const std::unique_ptr<io::Object> unknown(in.read_object());
  // Reading the Door proves that the reader skipped the unknown record to its very end. Skipping
  // is no error: the stream stays good and just the one object is null.
  const std::unique_ptr<io::Object> next(in.read_object());
  EXPECT_TRUE(in.good());
  EXPECT_FALSE(unknown);
  ASSERT_TRUE(next);
  EXPECT_STREQ(io::stream_name_of(*next), "class nurax::ob::logic::Door");
}

TEST(LogicFactories, ACopiedChainSharesItsPieces) {
  GameFixture f;
  f.start_empty();
  Sequence& placed = f.place_chain({color_red, color_green}, 400.0f, 0, true);
  // A chain outside a Game, as a saved game gives it.
  Sequence chain;
  ASSERT_EQ(load_body(chain, save_body(placed)), 0);

  AbstractFactory* factory = AbstractFactory::find_cstr(Sequence::stream_name);
  ASSERT_NE(factory, nullptr);
  void* storage = factory->allocate();
  // The copy is built in the storage the factory allocated, and the result goes through io::Object
  // because the factory deals in untyped pointers.
  auto* copy = static_cast<Sequence*>(static_cast<io::Object*>(factory->uninitialized_copy(storage, &chain)));
  // Pieces are held by pointer, so equality here means the same pieces and not equal copies of
  // them.
  EXPECT_EQ(copy->pieces(), chain.pieces());
  EXPECT_EQ(copy->way_ref(), chain.way_ref());
  // The copy was not made with new, so it goes back through the factory that allocated it, as the
  // io::Object pointer it was handed out as.
  factory->destroy(static_cast<io::Object*>(copy));
}

}  // namespace
}  // namespace nurax::ob::logic::test
