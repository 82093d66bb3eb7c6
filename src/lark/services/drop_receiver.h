// nurax::lark::DropReceiver: a part of a game that takes files dragged onto
// a rectangle of the main window, and the points it is told.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nurax::lark {

// Client coordinates of the main window.
struct DropPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const DropPoint&) const = default;
};

struct DropSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The names are full paths as the desktop lists them. Dropped files are
// only named: nothing opens them on the receiver's behalf.
class DropReceiver {
 public:
  virtual ~DropReceiver() = default;
  // The top-left corner and the size of the receiver's rectangle, which
  // holds x from position().x up to, not including, position().x + width
  // (likewise y).
  virtual DropPoint position() const = 0;
  virtual DropSize dimensions() const = 0;
  virtual void on_drag_enter(const DropPoint& point, const std::vector<std::string>& files) = 0;
  virtual void on_drag_over(const DropPoint& point) = 0;
  // The drag left the rectangle or was cancelled.
  virtual void on_drag_leave() = 0;
  virtual void on_drop(const DropPoint& point, const std::vector<std::string>& files) = 0;
  // False keeps the drag away; a drop inside the rectangle still arrives.
  virtual bool accepts_drop() const = 0;

  bool contains(const DropPoint& point) const;
};

}  // namespace nurax::lark
