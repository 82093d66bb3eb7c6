/*
 * Checks the geometry of Way: the tables built from its points, and the walks and ray queries that
 * use them. A WayPosition pairs a segment index with coordinates; -1 stands for the stretch before
 * the first point and the last point's index for the stretch beyond the last. Distances are
 * measured along the way, and a segment that starts at a linked point is a portal of length zero.
 * The walking tests are tables of cases run on corner_way or portal_way, whose round numbers let
 * the expected results be worked out by hand.
 */
#include "logic/way/way.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace nurax::ob::logic {
namespace {

constexpr float float_infinity = std::numeric_limits<float>::infinity();

WayPoint way_pt(float x, float y, std::int32_t link = -1) { return WayPoint{x, y, 0, false, link}; }

// An L: 100 along +x, then 100 along +y.
Way corner_way(bool open_ends = false) {
  // Point 1 lies at distance 100 and point 2 at 200. Valid segments are 0 and 1; segment 2 means
  // beyond the end.
  Way way(WayData({way_pt(0, 0), way_pt(100, 0), way_pt(100, 100)}));
  way.set_open_ends(open_ends);
  return way;
}

// A portal between (10, 0) and (50, 0): the segment costs nothing.
Way portal_way() { return Way(WayData({way_pt(0, 0), way_pt(10, 0, 7), way_pt(50, 0), way_pt(100, 0)})); }

// The segment has to match exactly, because the same coordinates can belong to two segments at a
// corner; the coordinates get a small tolerance for rounding.
void expect_place(const WayPosition& actual, std::int32_t segment, float x, float y) {
  EXPECT_EQ(actual.segment, segment);
  EXPECT_NEAR(actual.x, x, 1e-4f);
  EXPECT_NEAR(actual.y, y, 1e-4f);
}

TEST(Way, BuildsLengthsSectionsAndAnchors) {
  WayData data({way_pt(0, 0), way_pt(10, 0, 7), way_pt(50, 0), way_pt(100, 0)}, WayPosition{0, 5, 0},
               WayPosition{2, 80, 0});
  data.points[2].visible = true;
  const Way way(data);
  // Lengths are running totals per point: the portal from 10 to 50 adds nothing, then 50 more
  // gives 60.
  EXPECT_EQ(way.lengths(), (std::vector<float>{0, 10, 10, 60}));
  // The linked point itself already belongs to the new section.
  EXPECT_EQ(way.sections(), (std::vector<std::int32_t>{0, 1, 1, 1}));
  EXPECT_FLOAT_EQ(way.start_distance(), 5);
  // The end anchor at x = 80 is 30 into segment 2, which starts at distance 10.
  EXPECT_FLOAT_EQ(way.end_distance(), 40);
  EXPECT_EQ(way.first_visible(), (WayPosition{2, 50, 0}));
  EXPECT_FALSE(way.open_ends());
  EXPECT_TRUE(way.in_different_sections(0, 1));
  EXPECT_FALSE(way.in_different_sections(1, 99));  // clamped to the last point

  const Way plain = corner_way();
  // Without anchors the limits are infinite, so no place on the way lies before the start or past
  // the end.
  EXPECT_EQ(plain.start_distance(), -float_infinity);
  EXPECT_EQ(plain.end_distance(), float_infinity);
  EXPECT_EQ(plain.first_visible(), (WayPosition{-1, 0, 0}));
}

// A single point gives no segment to walk, and an anchor on segment 2 refers past the two points
// that exist.
TEST(Way, RejectsDataItCannotWalk) {
  EXPECT_THROW(Way(WayData({way_pt(0, 0)})), std::domain_error);
  EXPECT_THROW(Way(WayData({way_pt(0, 0), way_pt(1, 0)}, WayPosition{2, 0, 0})), std::domain_error);
}

TEST(Way, PointQueriesTreatTheEndsAsOutside) {
  WayData data({way_pt(0, 0), way_pt(100, 0), way_pt(100, 100)});
  data.points[0].layer = 4;
  data.points[0].visible = true;
  data.points[2].layer = 9;
  const Way way(data);
  EXPECT_EQ(way.layer_at(0), 4);
  EXPECT_EQ(way.layer_at(-1), -1);
  // The last point has layer 9, but its index already counts as outside, so the answer is -1.
  EXPECT_EQ(way.layer_at(2), -1);
  EXPECT_TRUE(way.visible_at(0));
  EXPECT_FALSE(way.visible_at(-1));
  // Directions are clamped instead: -1 gives the first segment's and 2 the last segment's.
  EXPECT_EQ(way.direction(-1), (math::Point2<float>{1, 0}));
  EXPECT_EQ(way.direction(2), (math::Point2<float>{0, 1}));
  // The angle is atan2(x, y), measured from +y towards +x, so (1, 0) gives a quarter turn and (0,
  // 1) gives 0.
  EXPECT_FLOAT_EQ(way.angle(0), 1.5707964f);
  EXPECT_FLOAT_EQ(way.angle(1), 0.0f);
  EXPECT_EQ(way.start_position(), (WayPosition{0, 0, 0}));
  // The end is reported as the far end of segment 1, not as a place on segment 2 beyond it.
  EXPECT_EQ(way.end_position(), (WayPosition{1, 100, 100}));
  EXPECT_FLOAT_EQ(portal_way().segment_length(1, 2), 0.0f);
  EXPECT_FLOAT_EQ(portal_way().segment_length(2, 1), 0.0f);
  EXPECT_FLOAT_EQ(portal_way().segment_length(2, 3), 50.0f);
}

// The per-segment tables give exactly what the points give, bit for bit
// (a zero-length segment included), for the ends' clamped indices too.
TEST(Way, DirectionAndAngleMatchThePointsExactly) {
  // The second and third points coincide, so segment 1 has length 0 and its direction is 0 / 0,
  // which is NaN.
  const std::vector<WayPoint> points{way_pt(0, 0), way_pt(3, 7), way_pt(3, 7), way_pt(-11.5f, 2.25f), way_pt(0.1f, -9)};
  const Way way{WayData(points)};
  // NaN never equals itself, so the float values are compared as bit patterns.
  const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  for (std::int32_t i = -1; i <= 4; ++i) {
    // Five points make four segments, so -1 maps to 0 and 4 maps to 3.
    const std::size_t k = static_cast<std::size_t>(std::clamp(i, 0, 3));
    const math::Point2<float> d = points[k + 1].position() - points[k].position();
    const float len = math::length(d);
    const math::Point2<float> u{d.x / len, d.y / len};
    SCOPED_TRACE(i);
    EXPECT_EQ(bits(way.direction(i).x), bits(u.x));
    EXPECT_EQ(bits(way.direction(i).y), bits(u.y));
    EXPECT_EQ(bits(way.angle(i)), bits(std::atan2(u.x, u.y)));
  }
}

// On corner_way a place on segment 1 lies at 100 plus its y. Places outside extend the scale: 10
// before the first point is -10, and 10 past the last is 210.
TEST(Way, ArcLengthQueries) {
  const Way way = corner_way();
  EXPECT_FLOAT_EQ(way.distance_at({-1, -10, 0}), -10);
  EXPECT_FLOAT_EQ(way.distance_at({1, 100, 30}), 130);
  EXPECT_FLOAT_EQ(way.distance_at({2, 100, 110}), 210);
  EXPECT_FLOAT_EQ(way.distance_between({0, 10, 0}, {1, 100, 30}), 120);
  EXPECT_FLOAT_EQ(way.distance_from_first({0, 10, 0}), 10);
  EXPECT_FLOAT_EQ(way.distance_to_last({1, 100, 30}), 70);
  // Open ends have no last or first point to run into, so both distances become infinite.
  EXPECT_EQ(corner_way(true).distance_to_last({1, 100, 30}), float_infinity);
  EXPECT_EQ(corner_way(true).distance_from_first({1, 100, 30}), float_infinity);

  const Way anchored(WayData({way_pt(0, 0), way_pt(100, 0)}, WayPosition{0, 20, 0}, WayPosition{0, 90, 0}));
  // Signed distances: 10 lies 10 before the start anchor at 20, and 95 lies 5 past the end anchor
  // at 90.
  EXPECT_FLOAT_EQ(anchored.distance_past_start({0, 10, 0}), -10);
  EXPECT_FLOAT_EQ(anchored.distance_to_end({0, 95, 0}), -5);
  // Beyond the last point the count goes on: 90 - 110 = -20.
  EXPECT_FLOAT_EQ(anchored.distance_to_end({1, 110, 0}), -20);
}

// The comparison is strict, so a place is not ahead of itself. Two places on the same outside
// stretch are still ordered by their projection.
TEST(Way, IsAheadComparesSegmentsThenProjections) {
  const Way way = corner_way();
  const WayPosition p{0, 50, 0};
  EXPECT_FALSE(way.is_ahead(p, p));
  EXPECT_TRUE(way.is_ahead({0, 60, 0}, p));
  EXPECT_FALSE(way.is_ahead(p, {0, 60, 0}));
  // Across segments only the numbers count, whatever the coordinates say.
  EXPECT_TRUE(way.is_ahead({1, -500, -500}, p));
  EXPECT_TRUE(way.is_ahead({-1, -5, 0}, {-1, -10, 0}));
}

struct MoveCase {
  const char* name;
  bool open_ends;
  WayPosition start;
  float distance;
  // False when a closed end stopped the walk, even if the full distance was covered just then.
  bool result;
  WayPosition end;
  // What move leaves in its distance argument: the signed length really walked, such as -10 when a
  // step of -30 from x = 10 stops at the first point.
  float travelled;
};

// Closed ends hold back walks that come from the way, but a place already outside may move further
// out. Walking 150 from x = 50 lands exactly on the last point: closed ends report false on
// segment 1, open ends pass to segment 2 and report true.
TEST(Way, MoveWalksArcDistances) {
  const MoveCase cases[] = {
      {"outside, onto the first segment", false, {-1, -10, 0}, 25, true, {0, 15, 0}, 25},
      {"outside, towards but short of the first point", false, {-1, -10, 0}, 4, true, {-1, -6, 0}, 4},
      {"outside, away from the points", false, {-1, -10, 0}, -5, true, {-1, -15, 0}, -5},
      {"back past the first point, closed", false, {0, 10, 0}, -30, false, {0, 0, 0}, -10},
      {"back past the first point, open", true, {0, 10, 0}, -30, true, {-1, -20, 0}, -30},
      {"round the corner", false, {0, 90, 0}, 30, true, {1, 100, 20}, 30},
      {"back round the corner", false, {1, 100, 10}, -20, true, {0, 90, 0}, -20},
      {"exactly onto the last point, closed", false, {0, 50, 0}, 150, false, {1, 100, 100}, 150},
      {"exactly onto the last point, open", true, {0, 50, 0}, 150, true, {2, 100, 100}, 150},
      {"beyond the last point, open", true, {1, 100, 90}, 25, true, {2, 100, 115}, 25},
      {"from beyond the last point back onto the way", false, {2, 100, 110}, -30, true, {1, 100, 80}, -30},
      {"beyond the last point, towards it", false, {2, 100, 110}, -5, true, {2, 100, 105}, -5},
      {"from outside across the whole way, closed", false, {-1, -10, 0}, 500, false, {1, 100, 100}, 210},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Way way = corner_way(c.open_ends);
    WayPosition place = c.start;
    float distance = c.distance;
    // Seeded with a value no case expects, so the check for -1 proves that move writes the link
    // even when no portal is crossed.
    std::int32_t link = 99;
    EXPECT_EQ(way.move(place, distance, link), c.result);
    expect_place(place, c.end.segment, c.end.x, c.end.y);
    EXPECT_NEAR(distance, c.travelled, 1e-4f);
    EXPECT_EQ(link, -1);
  }
}

// From x = 8 a step of 5 uses 2 to reach the portal at 10, comes out at 50 and spends the other 3,
// ending at 53. The way back mirrors this and reports the same link.
TEST(Way, MoveAcrossAPortalCostsNothingAndReportsIt) {
  const Way way = portal_way();
  WayPosition place{0, 8, 0};
  float distance = 5;
  std::int32_t link = -1;
  EXPECT_TRUE(way.move(place, distance, link));
  expect_place(place, 2, 53, 0);
  EXPECT_FLOAT_EQ(distance, 5);
  EXPECT_EQ(link, 7);

  place = WayPosition{2, 53, 0};
  distance = -5;
  EXPECT_TRUE(way.move(place, distance, link));
  expect_place(place, 0, 8, 0);
  EXPECT_EQ(link, 7);
}

struct FindCase {
  const char* name;
  bool open_ends;
  WayPosition start;
  math::Point2<float> centre;
  // The sign gives the walking direction: a negative radius searches backwards for the circle of
  // the same size.
  float r;
  bool result;
  WayPosition end;
  // Unlike in MoveCase, this stays positive for backward walks.
  float travelled;
};

// The walk goes on until the place is at least r from the centre. Starting at x = 10 with the
// centre at 50 and r = 25 it is already 40 away, so nothing moves. Off a closed end it stops at
// the last point and reports false, here after 5 of the 15 needed.
TEST(Way, FindAtDistanceWalksToTheCircle) {
  // Where a circle of radius 20 around (90, 0) meets the line x = 100: the height is sqrt(20 * 20
  // - 10 * 10).
  const float root300 = std::sqrt(300.0f);
  const FindCase cases[] = {
      {"ahead on one segment", false, {0, 50, 0}, {50, 0}, 25, true, {0, 75, 0}, 25},
      {"behind on one segment", false, {0, 50, 0}, {50, 0}, -25, true, {0, 25, 0}, 25},
      {"already far enough", false, {0, 10, 0}, {50, 0}, 25, true, {0, 10, 0}, 0},
      {"round the corner", false, {0, 90, 0}, {90, 0}, 20, true, {1, 100, root300}, 10 + root300},
      {"off the closed end", false, {1, 100, 95}, {100, 90}, 20, false, {1, 100, 100}, 5},
      {"off the open end", true, {1, 100, 95}, {100, 90}, 20, true, {2, 100, 110}, 15},
      {"outside, found outside", false, {2, 100, 105}, {100, 100}, 10, true, {2, 100, 110}, 5},
      {"outside, walking back onto the way", false, {-1, -5, 0}, {-5, 0}, 25, true, {0, 20, 0}, 25},
      {"outside, off the near end", false, {-1, -5, 0}, {-5, 0}, -25, true, {-1, -30, 0}, 25},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Way way = corner_way(c.open_ends);
    WayPosition place = c.start;
    float travelled = -1;
    std::int32_t link = 99;
    EXPECT_EQ(way.find_at_distance(c.centre, c.r, place, travelled, link), c.result);
    expect_place(place, c.end.segment, c.end.x, c.end.y);
    EXPECT_NEAR(travelled, c.travelled, 1e-3f);
    EXPECT_EQ(link, -1);
  }
}

// The circle around x = 5 ends at 25, inside the gap from 10 to 50 where nobody can stand. The
// place becomes the far side, still numbered as segment 1, and the 5 up to the portal are the
// whole distance.
TEST(Way, FindAtDistanceStopsOnTheFarSideOfAPortal) {
  const Way way = portal_way();
  WayPosition place{0, 5, 0};
  float travelled = 0;
  std::int32_t link = -1;
  EXPECT_TRUE(way.find_at_distance({5, 0}, 20, place, travelled, link));
  expect_place(place, 1, 50, 0);
  EXPECT_EQ(link, 7);
  EXPECT_FLOAT_EQ(travelled, 5);
}

TEST(Way, RayHit) {
  const Way way = corner_way();
  WayPosition hit;
  // The ray starts on the way, so its own origin is the hit.
  EXPECT_TRUE(way.ray_hit({50, 0}, {0, 1}, hit));
  EXPECT_EQ(hit, (WayPosition{0, 50, 0}));

  EXPECT_TRUE(way.ray_hit({50, 50}, {1, 0}, hit));
  expect_place(hit, 1, 100, 50);

  // The nearest of two crossings wins.
  EXPECT_TRUE(way.ray_hit({50, -50}, {0.6f, 0.8f}, hit));
  expect_place(hit, 0, 87.5f, 0);

  // Nothing lies ahead in this direction; the segment behind the origin does not count.
  EXPECT_FALSE(way.ray_hit({50, 50}, {-1, 0}, hit));

  const Way straight(WayData({way_pt(0, 0), way_pt(100, 0)}));
  // A parallel ray beside the segment never meets it.
  EXPECT_FALSE(straight.ray_hit({0, 10}, {1, 0}, hit));
  // Along the segment from outside: its nearer end point.
  EXPECT_TRUE(straight.ray_hit({-10, 0}, {1, 0}, hit));
  EXPECT_EQ(hit, (WayPosition{0, 0, 0}));
  // From a place on the segment, a ray along it hits at once instead of running on to an end
  // point.
  EXPECT_TRUE(straight.ray_hit({30, 0}, {-1, 0}, hit));
  EXPECT_EQ(hit, (WayPosition{0, 30, 0}));
}

TEST(WayData, ScaleAndTranslateTouchPointsAndEveryAnchor) {
  WayData data({way_pt(10, 20), way_pt(30, 40)}, WayPosition{0, 10, 20});
  data.scale(0.5f, 2.0f);
  data.translate(1, -1);
  // Scaling comes first: (30, 40) becomes (15, 80), then (16, 79).
  EXPECT_EQ(data.points[1].position(), (math::Point2<float>{16, 79}));
  EXPECT_EQ(data.start_point, (WayPosition{0, 6, 39}));
  // An absent anchor has its coordinates moved too, from (0, 0) to (1, -1), and remains absent
  // through its segment of -1.
  EXPECT_EQ(data.effect_point, (WayPosition{-1, 1, -1}));
}

TEST(Way, MakeStraightWay) {
  const auto way = make_straight_way({0, 0}, {0, 50});
  ASSERT_EQ(way->point_count(), 2);
  // Comparing with way_pt also pins the defaults: layer 0, not visible and no link.
  EXPECT_EQ(way->points()[0], way_pt(0, 0));
  EXPECT_EQ(way->points()[1], way_pt(0, 50));
  EXPECT_EQ(way->lengths().back(), 50);
  EXPECT_FALSE(way->open_ends());
  EXPECT_TRUE(way->data().start_point.is_absent());
}

}  // namespace
}  // namespace nurax::ob::logic
