#include "g/op_line_std.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "g/clip_segment.h"
#include "g/image.h"
#include "g/image_context.h"
#include "g/pixel_types.h"

namespace nurax::g {

namespace {

// The dashed line along one axis, clipped to the clip area; only the
// clipped span is locked.
template <int Bytes, bool Vertical>
void draw_dash_line(Image& image, const Rect& clip, const DashLine& line) {
  if (clip.empty()) return;
  const std::int64_t start = Vertical ? line.y : line.x;
  const std::int64_t across = Vertical ? line.x : line.y;
  const std::int64_t first = Vertical ? clip.top : clip.left;
  const std::int64_t last = (Vertical ? clip.bottom : clip.right) - 1;
  const std::int64_t across_first = Vertical ? clip.left : clip.top;
  const std::int64_t across_last = (Vertical ? clip.right : clip.bottom) - 1;
  std::int64_t from = start, to = start + line.length;
  if (to < from) std::swap(from, to);
  if (across < across_first || across > across_last || to < first || from > last) return;
  from = std::max(from, first);
  to = std::min(to, last);

  const auto a = static_cast<std::int32_t>(across);
  const auto f = static_cast<std::int32_t>(from);
  const auto t = static_cast<std::int32_t>(to);
  const Rect span = Vertical ? Rect{a, f, a + 1, t + 1} : Rect{f, a, t + 1, a + 1};
  Image::Lock lock(image, &span, Image::lock_read_write);
  if (!lock.bits) return;
  const std::ptrdiff_t step = Vertical ? lock.pitch : Bytes;
  std::uint8_t* p = lock.bits;
  for (std::int64_t k = from; k <= to; ++k, p += step) {
    // Distances are taken mod 32 also behind the start.
    if ((line.pattern >> ((k - start) & 31)) & 1) store_bytes<Bytes>(p, line.colour);
  }
}

// A float coordinate as a whole number, saturated far beyond any image so
// that the conversion is defined; NaN lands outside every image too.
std::int64_t whole(float value) {
  constexpr float limit = 1e12f;
  if (!(value > -limit)) return -static_cast<std::int64_t>(limit);
  return static_cast<std::int64_t>(std::min(value, limit));
}

// Writes pixels through one lock and drops those outside its rect.
template <int Bytes>
class PixelWriter {
 public:
  PixelWriter(Image::Lock& lock, std::uint32_t colour) : lock_(lock), colour_(colour) {}

  void put(std::int64_t x, std::int64_t y) const {
    const Rect& r = lock_.rect;
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
    store_bytes<Bytes>(lock_.bits + (y - r.top) * lock_.pitch + (x - r.left) * Bytes, colour_);
  }

 private:
  Image::Lock& lock_;
  std::uint32_t colour_;
};

// One pixel per step along the major axis, from the clipped end with the
// smaller coordinate to the other: `along` and `across` pick a point's
// coordinates on the two axes, `put` takes (along, across).
template <class Along, class Across, class Put>
void step_line(PointF q0, PointF q1, std::int64_t across_origin, Along along, Across across, Put put) {
  if (along(q0) > along(q1)) std::swap(q0, q1);
  put(whole(along(q0)), whole(across(q0)));
  if (along(q0) == along(q1)) return;
  const float slope = (across(q1) - across(q0)) / (along(q1) - along(q0));
  const float first = std::ceil(along(q0));
  float accumulator = across(q0) + (first - along(q0)) * slope - static_cast<float>(across_origin);
  const std::int64_t end = whole(std::ceil(along(q1)));
  for (std::int64_t k = whole(first); k <= end; ++k) {
    put(k, across_origin + whole(std::floor(accumulator)));
    accumulator = accumulator + slope;
  }
}

template <int Bytes>
void draw_straight_line(Image& image, const Rect& clip, std::uint32_t colour, SegmentF segment) {
  if (clip.empty()) return;
  const ClipAreaF area{static_cast<float>(clip.left), static_cast<float>(clip.top), static_cast<float>(clip.right),
                       static_cast<float>(clip.bottom)};
  const std::optional<SegmentF> clipped = clip_segment(segment, area);
  if (!clipped) return;
  const PointF q0 = clipped->from, q1 = clipped->to;
  const float width = std::fabs(q1.x - q0.x), height = std::fabs(q1.y - q0.y);
  const float left = std::min(q0.x, q1.x), top = std::min(q0.y, q1.y);
  const Rect bounding{static_cast<std::int32_t>(whole(left)), static_cast<std::int32_t>(whole(top)),
                      static_cast<std::int32_t>(whole(left + width + 1)),
                      static_cast<std::int32_t>(whole(top + height + 1))};
  // Steps toward a fractional far end can pass the bounding rect; every
  // pixel outside the locked rect is dropped, and the rect never leaves the
  // clip area.
  const Rect locked = intersect(bounding, clip);
  if (locked.empty()) return;
  Image::Lock lock(image, &locked, Image::lock_read_write);
  if (!lock.bits) return;
  const PixelWriter<Bytes> writer(lock, colour);
  const auto x = [](PointF p) { return p.x; };
  const auto y = [](PointF p) { return p.y; };
  if (whole(width) >= whole(height)) {
    step_line(q0, q1, bounding.top, x, y, [&](std::int64_t column, std::int64_t row) { writer.put(column, row); });
  } else {
    step_line(q0, q1, bounding.left, y, x, [&](std::int64_t row, std::int64_t column) { writer.put(column, row); });
  }
}

}  // namespace

// The implementation of the horizontal (Op = UOpHLineStd) or vertical line
// for pixel type T. Re-applied to the image, it runs the routine for the
// width of its format.
template <class Op, class T>
class DashLineImplementation : public FormatSlots<DashLineImplementation<Op, T>, Op> {
 public:
  explicit DashLineImplementation(const Op& op) : FormatSlots<DashLineImplementation, Op>(op) {}

 private:
  template <class, class>
  friend class FormatSlots;

  template <class Format>
  void run_format() {
    draw_dash_line<Format::bytes, Op::vertical>(*this->destination, this->target_in_destination(), this->line);
  }
};

// The straight line for pixel type T, likewise.
template <class T>
class UOpLineStdImplementation : public FormatSlots<UOpLineStdImplementation<T>, UOpLineStd> {
 public:
  explicit UOpLineStdImplementation(const UOpLineStd& op) : FormatSlots<UOpLineStdImplementation, UOpLineStd>(op) {}

 private:
  template <class, class>
  friend class FormatSlots;

  template <class Format>
  void run_format() {
    draw_straight_line<Format::bytes>(*this->destination, this->target_in_destination(), this->colour,
                                      SegmentF{{this->x0, this->y0}, {this->x1, this->y1}});
  }
};

template <class Derived, bool Vertical>
template <class T>
void DashLineOp<Derived, Vertical>::run_format() {
  DashLineImplementation<Derived, T> implementation(static_cast<Derived&>(*this));
  this->destination->apply(implementation);
}

UOpHLineStd::UOpHLineStd(const DashLine& line) : DashLineOp(line) {}
UOpHLineStd::~UOpHLineStd() = default;

UOpVLineStd::UOpVLineStd(const DashLine& line) : DashLineOp(line) {}
UOpVLineStd::~UOpVLineStd() = default;

UOpLineStd::UOpLineStd(std::uint32_t colour, float x0, float y0, float x1, float y1, std::uint32_t further)
    : colour(colour), x0(x0), y0(y0), x1(x1), y1(y1), further(further) {}
UOpLineStd::~UOpLineStd() = default;

template <class T>
void UOpLineStd::run_format() {
  UOpLineStdImplementation<T> implementation(*this);
  destination->apply(implementation);
}

OpPtr<UOpHLineStd> ImageContext::new_h_line(std::uint32_t colour, std::int32_t x, std::int32_t y, std::int32_t length,
                                            std::uint32_t pattern) const {
  return OpPtr<UOpHLineStd>(new UOpHLineStd(DashLine{colour, x, y, length, pattern}));
}

OpPtr<UOpVLineStd> ImageContext::new_v_line(std::uint32_t colour, std::int32_t x, std::int32_t y, std::int32_t length,
                                            std::uint32_t pattern) const {
  return OpPtr<UOpVLineStd>(new UOpVLineStd(DashLine{colour, x, y, length, pattern}));
}

OpPtr<UOpLineStd> ImageContext::new_line(std::uint32_t colour, float x0, float y0, float x1, float y1,
                                         std::uint32_t further) const {
  return OpPtr<UOpLineStd>(new UOpLineStd(colour, x0, y0, x1, y1, further));
}

}  // namespace nurax::g
