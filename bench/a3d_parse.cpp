// Parsing a large ".a3d" (2000 textured quads with position tracks) in MB/s,
// beside a memcpy of the same bytes as the ceiling.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "a3d/a3d_file.h"
#include "a3d_sample/a3d_sample_writer.h"

namespace {

// The static is filled by the first call, so the sample is written once and both benchmarks work
// on the very same bytes. Each fetches it before its timing loop, which keeps the writing out of
// the measured time.
const std::string& large_file() {
  static const std::string bytes = [] {
    nurax::a3d_sample::QuadSample sample;
    sample.objects = 2000;
    return nurax::a3d_sample::write_quad_sample(sample);
  }();
  return bytes;
}

void BM_A3dParse(benchmark::State& state) {
  const std::string& bytes = large_file();
  for (auto _ : state) {
    // A fresh buffer each pass starts the read at the first byte again. Its copy of the string
    // falls inside the timed loop and so counts towards the parse.
    std::stringbuf buffer(bytes, std::ios::in | std::ios::binary);
    nurax::io::IStream in(&buffer);
    in.read_header();
    nurax::lark::a3d::Animation animation;
    nurax::lark::a3d::read_animation(in, animation);
    benchmark::DoNotOptimize(animation.objects().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_A3dParse);

void BM_A3dMemcpy(benchmark::State& state) {
  const std::string& bytes = large_file();
  // Allocated once outside the loop, so the ceiling measures copying alone.
  std::vector<char> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_A3dMemcpy);

}  // namespace

BENCHMARK_MAIN();
