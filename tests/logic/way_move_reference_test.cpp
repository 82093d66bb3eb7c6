// Way::move against the walk it replaced, which kept everything in one loop:
// saved games and replays need the same bits from every walk.
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "logic/way/way.h"

namespace nurax::ob::logic {
namespace {

using math::Point2;

// The former walk, through the Way's public queries.
bool reference_move(const Way& way, WayPosition& place, float& distance, std::int32_t& link) {
  const auto point = [&way](std::int32_t i) { return way.points()[static_cast<std::size_t>(i)].position(); };
  const auto has_link = [&way](std::int32_t i) { return way.points()[static_cast<std::size_t>(i)].has_link(); };
  // The result is -1 unless the walk crosses a portal, whatever the caller passed in.
  link = -1;
  const std::int32_t n = way.point_count();
  // Segments 0 to n - 2 lie on the way; -1 stands for the straight run before the first point and
  // n - 1 for the one after the last.
  place.segment = std::clamp(place.segment, -1, n - 1);
  float d = distance;
  float walked_outside = 0.0f;
  if (place.segment == -1 || place.segment == n - 1) {
    const bool before = place.segment == -1;
    const Point2<float> end = before ? point(0) : point(n - 1);
    const Point2<float> u = way.direction(before ? 0 : n - 2);
    const float to_end = math::distance(place.position(), end);
    // A zero step counts as leading away at either end, so a place outside stays there and
    // distance keeps its bits, even those of -0.0f.
    const bool away = before ? d <= 0.0f : d >= 0.0f;
    if (away || std::fabs(d) <= to_end) {
      place.set_position(place.position() + u * d);
      return true;
    }
    // The walk enters at the end point with what is left: a step of 50 from 20 before the start
    // puts 20 into walked_outside and leaves 30 in d.
    place = WayPosition{before ? 0 : n - 2, end};
    walked_outside = before ? to_end : -to_end;
    d -= walked_outside;
  }
  // A zero step takes the backward direction with nothing remaining. From segment 4, forwards
  // means last 4 and next 5, backwards last 5 and next 4.
  const std::int32_t sigma = d > 0.0f ? 1 : -1;
  std::int32_t next = sigma > 0 ? place.segment + 1 : place.segment;
  std::int32_t last = sigma > 0 ? place.segment : place.segment + 1;
  const auto segment_between = [&] {
    std::int32_t segment = std::max(std::min(last, next), 0);
    if (segment == n - 1) segment = n - 2;
    return segment;
  };
  float remaining = std::fabs(d);
  float walked = 0.0f;
  Point2<float> pos = place.position();
  bool first_step = true;
  while (next >= 0 && next <= n - 1) {
    // Only the first step can begin inside a segment, so it is measured from the place itself.
    const float len = first_step ? math::distance(pos, point(next)) : way.segment_length(last, next);
    first_step = false;
    // The comparison is strict, so a walk that ends exactly on a point passes it and goes on to
    // the next segment with nothing remaining. As remaining is never negative, len is above 0 in
    // the division.
    if (len > remaining) {
      pos = pos + (point(next) - pos) * (remaining / len);
      place = WayPosition{segment_between(), pos};
      distance = walked_outside + walked + static_cast<float>(sigma) * remaining;
      return true;
    }
    pos = point(next);
    remaining -= len;
    // The sum is built segment by segment, because float rounding depends on the order and
    // distance must match bit for bit.
    walked += static_cast<float>(sigma) * len;
    // A link belongs to the segment that starts at its point, in either direction: with a link at
    // point 30, reaching 31 from 30 or 30 from 31 sets it. A later portal replaces an earlier one.
    const std::int32_t lower = std::min(last, next);
    if (has_link(lower)) link = way.points()[static_cast<std::size_t>(lower)].link;
    last = next;
    next += sigma;
  }
  const bool off_front = next < 0;
  // With open ends the rest of the step runs straight on beyond the end, so the whole step is
  // used.
  if (way.open_ends()) {
    const Point2<float> u = way.direction(off_front ? 0 : n - 2);
    const float rest = static_cast<float>(sigma) * remaining;
    place = WayPosition{off_front ? -1 : n - 1, pos + u * rest};
    distance = walked_outside + walked + rest;
    return true;
  }
  // With closed ends the walk stops at the end point and distance reports the part walked. The
  // result is false even if the step ended exactly there.
  place = WayPosition{off_front ? 0 : n - 2, pos};
  distance = walked_outside + walked;
  return false;
}

// A winding path of uneven steps, with a portal when asked.
Way winding_way(std::mt19937& random, bool portal, bool open_ends) {
  std::uniform_real_distribution<float> step(0.5f, 20.0f);
  std::uniform_real_distribution<float> turn(-0.6f, 0.6f);
  std::vector<WayPoint> points;
  float x = 0.0f;
  float y = 0.0f;
  float heading = 0.0f;
  for (int i = 0; i < 60; ++i) {
    points.push_back(WayPoint{x, y, 0, true, portal && i == 30 ? 3 : -1});
    heading += turn(random);
    const float length = step(random);
    x += length * std::cos(heading);
    y += length * std::sin(heading);
  }
  Way way{WayData(points)};
  way.set_open_ends(open_ends);
  return way;
}

TEST(WayMove, GivesTheSameBitsAsTheSingleLoopWalk) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  int compared = 0;
  for (const bool portal : {false, true}) {
    for (const bool open_ends : {false, true}) {
      const Way way = winding_way(random, portal, open_ends);
      const std::int32_t n = way.point_count();
      EXPECT_EQ(way.has_portals(), portal);
      for (int i = 0; i < 4000; ++i) {
        // A place on a segment, or beyond either end.
        const auto segment = static_cast<std::int32_t>(unit(random) * static_cast<float>(n + 1)) - 1;
        WayPosition start = way.start_position();
        float along = unit(random) * 900.0f;
        std::int32_t ignored = -1;
        way.move(start, along, ignored);
        // For the two outer indices the walked place is discarded and start is put up to 30 beyond
        // that end.
        if (segment == -1 || segment == n - 1) {
          const Point2<float> end = segment == -1 ? way.points().front().position() : way.points().back().position();
          const Point2<float> u = way.direction(segment == -1 ? 0 : n - 2);
          start = WayPosition{segment, end + u * ((segment == -1 ? -1.0f : 1.0f) * unit(random) * 30.0f)};
        }
        // Steps of every size, both ways, and the zeros.
        const float scale = i % 3 == 0 ? 2.0f : (i % 3 == 1 ? 40.0f : 1500.0f);
        // The three scales give steps of up to 1, 20 and 750 either way.
        float step = (unit(random) - 0.5f) * scale;
        if (i % 97 == 0) step = 0.0f;
        if (i % 101 == 0) step = -0.0f;

        WayPosition expected_place = start;
        float expected_distance = step;
        // 99 is neither -1 nor the portal's 3, so a walk that leaves link unset is noticed.
        std::int32_t expected_link = 99;
        const bool expected = reference_move(way, expected_place, expected_distance, expected_link);
        WayPosition place = start;
        float distance = step;
        std::int32_t link = 99;
        ASSERT_EQ(way.move(place, distance, link), expected) << i;
        ASSERT_EQ(place.segment, expected_place.segment) << i;
        // Comparing bits tells 0.0f from -0.0f, which == treats as equal.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(place.x), std::bit_cast<std::uint32_t>(expected_place.x)) << i;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(place.y), std::bit_cast<std::uint32_t>(expected_place.y)) << i;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(distance), std::bit_cast<std::uint32_t>(expected_distance)) << i;
        ASSERT_EQ(link, expected_link) << i;
        ++compared;
      }
    }
  }
  // Two portal choices times two kinds of ends times 4000 steps.
  EXPECT_EQ(compared, 16000);
}

}  // namespace
}  // namespace nurax::ob::logic
