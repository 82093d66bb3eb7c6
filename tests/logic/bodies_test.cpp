// Chains, pieces, regions and shots written to an object stream and read back.
#include <sstream>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_free.h"
#include "logic/chain/ostrel_region.h"
#include "logic/chain/sequence.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {
namespace {

// Writes a way and a chain on it to one stream, reads both into new objects, and checks that the
// links between them are restored. The chain read has no Game until relink gives it one.
TEST(Bodies, ChainComesBackWithItsWayPiecesAndRegions) {
  test::GameFixture f;
  f.start_empty();
  Sequence& chain = f.place_chain({color_red, color_wild, color_blue}, 500, 0, true);
  chain.set_speed({-12.0f, 40.0f, 7.0f});
  chain.set_combo_count(2);

  std::stringbuf buffer(std::ios::out | std::ios::binary);
  io::OStream out(&buffer);
  out.write_header();
  // The way goes first and the chain after it, and reading must keep that order. The chain then
  // has to refer to the very Way object read before it, not to a second copy, which the way_ref
  // comparison below checks.
  io::write_shared(out, f.game().ways()[0]);
  io::write_shared(out, f.game().chain_ref(&chain));
  ASSERT_TRUE(out.good());

  std::stringbuf input(buffer.str(), std::ios::in | std::ios::binary);
  io::IStream in(&input);
  in.read_header();
  boost::shared_ptr<Way> way;
  boost::shared_ptr<Sequence> read;
  io::read_shared(in, way);
  io::read_shared(in, read);
  ASSERT_EQ(in.state(), 0);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->way_ref(), way);
  EXPECT_EQ(read->game(), nullptr);
  EXPECT_EQ(read->speed(), chain.speed());
  EXPECT_EQ(read->combo_count(), 2);
  // An assertion that stops the test, since the loop below advances through the original pieces
  // without checking for their end.
  ASSERT_EQ(read->size(), 3u);
  auto original = chain.pieces().begin();
  for (const auto& piece : read->pieces()) {
    // The back pointer must name the chain that was read, not the one that was written.
    EXPECT_EQ(piece->chain(), read.get());
    EXPECT_EQ(piece->colour(), (*original)->colour());
    EXPECT_EQ(piece->way_position(), (*original)->way_position());
    EXPECT_EQ(piece->rotation(), (*original)->rotation());
    EXPECT_EQ(piece->game(), nullptr);
    ++original;
  }
  // Stops here if either region is absent, as the lines below dereference both.
  ASSERT_TRUE(read->head_region() && read->tail_region());
  EXPECT_EQ(read->head_region()->chain(), read.get());
  EXPECT_EQ(read->head_region()->piece(), read->front_piece());
  EXPECT_EQ(read->tail_region()->side(), OstrelRegion::tail_side);
  EXPECT_EQ(read->tail_region()->piece(), read->rear_piece());
  EXPECT_EQ(read->head_region()->speed(), chain.head_region()->speed());

  // Relinking brings the pieces, then the regions, into the Game's scene.
  const std::size_t added = f.objects_added();
  read->relink(&f.game());
  // Three pieces and two regions make five objects added.
  EXPECT_EQ(f.objects_added(), added + 5);
  EXPECT_EQ(read->front_piece()->game(), &f.game());
  EXPECT_EQ(read->tail_region()->game(), &f.game());
}

// Builds a version 0 shot body by hand, field by field, and loads it. The writes must stay in the
// order in which load reads them, so this sequence is a record of the old layout and should not
// follow later changes to the shot.
TEST(Bodies, OldShotBodiesReadWithTheirLaterFieldsDefaulted) {
  const auto piece = boost::make_shared<Ball>(math::Point2<float>{5, 6}, 1000, nullptr, ball_kind_plain, color_red);
  std::stringbuf buffer(std::ios::out | std::ios::binary);
  io::OStream out(&buffer);
  out.write_header();
  io::write_byte(out, std::uint8_t{0});  // version 0
  io::write_shared(out, piece);
  write_triple(out, SpeedTriple{600, 600, 0});
  io::write_point2f(out, math::Point2<float>{0, -1});
  for (const std::uint8_t flag : {std::uint8_t{1}, std::uint8_t{0}, std::uint8_t{0}}) io::write_byte(out, flag);
  // These three values come back as the contour target {2, 300, 20}.
  out.write_int32(std::int32_t{2}).write_int32(300.0f).write_int32(20.0f);  // contour target
  out.write_int32(std::uint32_t{0});                                        // ignore list
  // Absent pieces are still written as null pointers. Leaving one out would shift each field after
  // it.
  io::write_shared(out, boost::shared_ptr<Ball>());                         // slot
  io::write_point2f(out, math::Point2<float>{});
  io::write_shared(out, boost::shared_ptr<Ball>());  // pivot
  io::write_shared(out, boost::shared_ptr<Ball>());  // previous pivot
  out.write_int32(std::uint32_t{0});                 // contour contacts
  io::write_shared(out, boost::shared_ptr<Ball>());  // contour pivot
  io::write_point2f(out, math::Point2<float>{});
  // The body ends with this empty list; nothing is written for the knock depth, the run credits or
  // the two region references.
  out.write_int32(std::uint32_t{0});  // contacts
  ASSERT_TRUE(out.good());

  std::stringbuf input(buffer.str(), std::ios::in | std::ios::binary);
  io::IStream in(&input);
  in.read_header();
  BallFree shot;
  shot.load(in);
  ASSERT_EQ(in.state(), 0);
  // The position must be exactly the end of the data: a reader that skipped an old field would
  // stop short, even if the values checked below happened to be right.
  EXPECT_EQ(in.tell(), static_cast<io::Position>(buffer.str().size()));
  ASSERT_TRUE(shot.ball());
  EXPECT_EQ(shot.ball()->colour(), color_red);
  EXPECT_EQ(shot.speed(), (SpeedTriple{600, 600, 0}));
  EXPECT_TRUE(shot.collides());
  EXPECT_EQ(shot.contour_target(), (WayPosition{2, 300, 20}));
  // From here on the values are defaults, as the body held none of them: depth 0, one run credit
  // and no regions.
  EXPECT_EQ(shot.knock_depth(), 0);
  EXPECT_EQ(shot.run_credits(), 1);
  EXPECT_TRUE(shot.head_region_ref().expired());
  EXPECT_TRUE(shot.tail_region_ref().expired());
}

}  // namespace
}  // namespace nurax::ob::logic
