#include "framework/swtri/sw_tri_clip.h"

#include <array>
#include <cmath>

namespace Lark {

namespace {

// The vertices that clipping creates. A triangle takes at most two per
// pass, eight in all.
struct SWTriClipPool {
  std::array<SWTriVertex, 64> records;
  std::size_t used = 0;
};

// Per thread, though only the drawing thread clips.
thread_local SWTriClipPool clip_pool;

SWTriVertex* TakeRecord() {
  if (clip_pool.used == clip_pool.records.size()) return nullptr;
  return &clip_pool.records[clip_pool.used++];
}

// A packed colour's channel at `shift`, interpolated and truncated.
std::uint32_t LerpChannel(std::uint32_t from, std::uint32_t to, int shift, float t) {
  const auto a = static_cast<float>((from >> shift) & 0xFF);
  const auto b = static_cast<float>((to >> shift) & 0xFF);
  const float value = a + t * (b - a);
  if (!(value > 0)) return 0;
  return value >= 255 ? 255u << shift : static_cast<std::uint32_t>(value) << shift;
}

void LerpAt(const SWTriVertex& from, const SWTriVertex& to, SWTriVertex& out, float t) {
  out.x = from.x + t * (to.x - from.x);
  out.y = from.y + t * (to.y - from.y);
  out.u = from.u + t * (to.u - from.u);
  out.v = from.v + t * (to.v - from.v);
  out.color = LerpChannel(from.color, to.color, 24, t) | LerpChannel(from.color, to.color, 16, t) |
              LerpChannel(from.color, to.color, 8, t) | LerpChannel(from.color, to.color, 0, t);
}

template <class Inside, class Lerp>
std::int32_t ClipPass(const SWTriVertex* const* in, const SWTriVertex** out, float bound, Inside inside, Lerp lerp) {
  std::size_t count = 0;
  while (count < sw_tri_max_polygon - 1 && in[count]) ++count;
  std::size_t written = 0;
  // Room for the null: longer lists than any triangle makes are cut short.
  auto emit = [&](const SWTriVertex* vertex) {
    if (vertex && written < sw_tri_max_polygon - 1) out[written++] = vertex;
  };
  auto crossing = [&](const SWTriVertex* outside, const SWTriVertex* kept) -> const SWTriVertex* {
    SWTriVertex* record = TakeRecord();
    if (record) lerp(outside, kept, record, bound);
    return record;
  };
  for (std::size_t i = 0; i < count; ++i) {
    const SWTriVertex* p = in[i];
    const SWTriVertex* q = in[i + 1 < count ? i + 1 : 0];
    const bool pInside = inside(*p, bound);
    const bool qInside = inside(*q, bound);
    if (pInside) emit(p);
    if (pInside && !qInside) emit(crossing(q, p));
    if (!pInside && qInside) emit(crossing(p, q));
  }
  out[written] = nullptr;
  return static_cast<std::int32_t>(written);
}

}  // namespace

// The crossing lies on the line itself: interpolated, its coordinate could
// round to just inside, and the fillers' top-left rule would then leave the
// clip rectangle's first column or row out of that span.
void SWTriLerpAtX(const SWTriVertex* from, const SWTriVertex* to, SWTriVertex* out, float bound) {
  LerpAt(*from, *to, *out, (bound - from->x) / (to->x - from->x));
  out->x = bound;
}

void SWTriLerpAtY(const SWTriVertex* from, const SWTriVertex* to, SWTriVertex* out, float bound) {
  LerpAt(*from, *to, *out, (bound - from->y) / (to->y - from->y));
  out->y = bound;
}

std::int32_t SWTriClipLeft(const SWTriVertex* const* in, const SWTriVertex** out, float bound) {
  return ClipPass(
      in, out, bound, [](const SWTriVertex& v, float b) { return v.x >= b; }, SWTriLerpAtX);
}

std::int32_t SWTriClipRight(const SWTriVertex* const* in, const SWTriVertex** out, float bound) {
  return ClipPass(
      in, out, bound, [](const SWTriVertex& v, float b) { return v.x <= b; }, SWTriLerpAtX);
}

std::int32_t SWTriClipTop(const SWTriVertex* const* in, const SWTriVertex** out, float bound) {
  return ClipPass(
      in, out, bound, [](const SWTriVertex& v, float b) { return v.y >= b; }, SWTriLerpAtY);
}

std::int32_t SWTriClipBottom(const SWTriVertex* const* in, const SWTriVertex** out, float bound) {
  return ClipPass(
      in, out, bound, [](const SWTriVertex& v, float b) { return v.y <= b; }, SWTriLerpAtY);
}

std::int32_t SWTriClipTriangle(const SWTriVertex* const triangle[3], const SWTriVertex** out, float left, float right,
                               float top, float bottom) {
  clip_pool.used = 0;
  const SWTriVertex* input[4] = {triangle[0], triangle[1], triangle[2], nullptr};
  const SWTriVertex* local[sw_tri_max_polygon];
  out[0] = nullptr;
  if (SWTriClipLeft(input, local, left) < 3 || SWTriClipRight(local, out, right) < 3 ||
      SWTriClipTop(out, local, top) < 3) {
    out[0] = nullptr;
    return 0;
  }
  const std::int32_t count = SWTriClipBottom(local, out, bottom);
  if (count < 3) {
    out[0] = nullptr;
    return 0;
  }
  return count;
}

}  // namespace Lark
