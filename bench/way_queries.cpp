// Queries the movers ask of a path every step, on a spiral of a few hundred
// points like the longer level paths.
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "logic/way/way.h"

namespace {

using nurax::ob::logic::Way;
using nurax::ob::logic::WayData;
using nurax::ob::logic::WayPoint;
using nurax::ob::logic::WayPosition;

Way spiral_way(int points) {
  std::vector<WayPoint> p;
  for (int i = 0; i < points; ++i) {
    const float a = 0.05f * static_cast<float>(i);
    const float r = 40.0f + 0.8f * static_cast<float>(i);
    p.push_back(WayPoint{400.0f + r * std::cos(a), 300.0f + r * std::sin(a), 0, true, -1});
  }
  return Way(WayData(std::move(p)));
}

// Places spread along the whole path.
std::vector<WayPosition> places_along(const Way& way, int count) {
  std::vector<WayPosition> places;
  WayPosition place = way.start_position();
  const float total = way.lengths().back();
  for (int i = 0; i < count; ++i) {
    places.push_back(place);
    float step = total / static_cast<float>(count + 1);
    std::int32_t link = -1;
    way.move(place, step, link);
  }
  return places;
}

void BM_DistanceAt(benchmark::State& state) {
  const Way way = spiral_way(static_cast<int>(state.range(0)));
  const auto places = places_along(way, 64);
  for (auto _ : state) {
    for (const WayPosition& p : places) benchmark::DoNotOptimize(way.distance_at(p));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(places.size()));
}

// A piece rolling one frame at 100 units per second.
void BM_MoveOneFrame(benchmark::State& state) {
  const Way way = spiral_way(static_cast<int>(state.range(0)));
  const auto places = places_along(way, 64);
  for (auto _ : state) {
    for (WayPosition p : places) {
      float d = 100.0f / 60.0f;
      std::int32_t link = -1;
      benchmark::DoNotOptimize(way.move(p, d, link));
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(places.size()));
}

// Laying a chain out: the next piece one diameter ahead of the previous one.
void BM_FindAtDistance(benchmark::State& state) {
  const Way way = spiral_way(static_cast<int>(state.range(0)));
  const auto places = places_along(way, 64);
  for (auto _ : state) {
    for (WayPosition p : places) {
      const nurax::math::Point2<float> centre = p.position();
      float travelled = 0.0f;
      std::int32_t link = -1;
      benchmark::DoNotOptimize(way.find_at_distance(centre, 25.0f, p, travelled, link));
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(places.size()));
}

// The launcher's aiming line against the whole path.
void BM_RayHit(benchmark::State& state) {
  const Way way = spiral_way(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    WayPosition hit;
    benchmark::DoNotOptimize(way.ray_hit({400.0f, 590.0f}, {0.0f, -1.0f}, hit));
    benchmark::DoNotOptimize(hit);
  }
}

BENCHMARK(BM_DistanceAt)->Arg(300);
BENCHMARK(BM_MoveOneFrame)->Arg(300);
BENCHMARK(BM_FindAtDistance)->Arg(300);
BENCHMARK(BM_RayHit)->Arg(100)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
