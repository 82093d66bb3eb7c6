// The input state kept by the input processor: the cursor position and one
// byte per virtual-key code. Events answer their queries from it.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/point2.h"

namespace nurax::lark {

class Input {
 public:
  // The cursor at the origin and every key up.
  Input();
  virtual ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  math::Point2<int> cursor() const;
  void set_cursor(int x, int y);
  void move_cursor(int dx, int dy);

  // True when the code's byte is exactly 1; codes outside 0..255 are up.
  bool key_down(int code) const;
  // Codes outside 0..255 are ignored.
  void set_key(int code, std::uint8_t value);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::lark
