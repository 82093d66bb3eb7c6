// The back-to-front order both drawing paths draw their chunks in: largest
// depth first, depths that are not a number after every other, empty
// slots last.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace nurax::lark::a3d {

// Unstable: chunks of equal depth keep no defined order.
template <class Chunk>
void sort_render_chunks(std::vector<boost::shared_ptr<Chunk>>& chunks) {
  // Three groups in order: numbers, not-a-numbers, empty slots. A plain
  // "greater" would break the sort's ordering on not-a-numbers.
  const auto group = [](const boost::shared_ptr<Chunk>& chunk) {
    if (!chunk) return 2;
    return std::isnan(chunk->depth) ? 1 : 0;
  };
  std::sort(chunks.begin(), chunks.end(), [&](const boost::shared_ptr<Chunk>& a, const boost::shared_ptr<Chunk>& b) {
    const int group_a = group(a);
    const int group_b = group(b);
    if (group_a != group_b) return group_a < group_b;
    return group_a == 0 && a->depth > b->depth;
  });
}

}  // namespace nurax::lark::a3d
