// The line operations: dashed horizontal and vertical lines, and straight
// lines between two points given in floating point. Each draws one raw
// pixel value of the image's format, only inside its clip area (the target
// rect, or the whole image, cut to the clip rect when clipping is on).
#pragma once

#include <cstdint>

#include "g/op.h"

namespace nurax::g {

// A line along one axis from a start point over `length` pixels further
// (both ends drawn; a negative length runs toward smaller coordinates). The
// pixel at distance k from the start is drawn when bit (k mod 32) of the
// pattern is set.
struct DashLine {
  std::uint32_t colour = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t length = 0;
  std::uint32_t pattern = 0;
};

// What the horizontal and the vertical line share: the line and the
// application of their implementation for the image's pixel type.
template <class Derived, bool Vertical>
class DashLineOp : public FormatSlots<Derived, UOp> {
 public:
  static constexpr bool vertical = Vertical;

  DashLine line;

 protected:
  explicit DashLineOp(const DashLine& line) : line(line) {}
  DashLineOp(const DashLineOp&) = default;

 private:
  template <class, class>
  friend class FormatSlots;
  template <class T>
  void run_format();
};

class UOpHLineStd : public DashLineOp<UOpHLineStd, false> {
 public:
  explicit UOpHLineStd(const DashLine& line);
  ~UOpHLineStd() override;

 protected:
  UOpHLineStd(const UOpHLineStd&) = default;
};

class UOpVLineStd : public DashLineOp<UOpVLineStd, true> {
 public:
  explicit UOpVLineStd(const DashLine& line);
  ~UOpVLineStd() override;

 protected:
  UOpVLineStd(const UOpVLineStd&) = default;
};

// A straight line between (x0, y0) and (x1, y1), both ends drawn: one pixel
// per column (or row, for steep lines), the row being the floor of the
// line's y at the column.
class UOpLineStd : public FormatSlots<UOpLineStd, UOp> {
 public:
  UOpLineStd(std::uint32_t colour, float x0, float y0, float x1, float y1, std::uint32_t further);
  ~UOpLineStd() override;

  std::uint32_t colour;
  float x0, y0, x1, y1;
  std::uint32_t further;  // given at creation; the drawing does not use it

 protected:
  UOpLineStd(const UOpLineStd&) = default;

 private:
  template <class, class>
  friend class FormatSlots;
  template <class T>
  void run_format();
};

}  // namespace nurax::g
