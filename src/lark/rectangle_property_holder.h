// Holders whose node carries a rectangle in the properties "position" and
// "dimensions" ("x; y", "width; height"). The developer overlay lists every
// live one, and moves and resizes through them; the value updaters then
// move and resize the bound control.
#pragma once

#include <concepts>
#include <string>

#include "foundation/dimensions2.h"
#include "foundation/point2.h"
#include "lark/lark_property_holder.h"

namespace nurax::lark {

class RectanglePropertyHolderBase : public LarkPropertyHolder {
 public:
  using LarkPropertyHolder::LarkPropertyHolder;

  virtual math::Point2<int> position() const = 0;
  virtual math::Dimensions2<int> dimensions() const = 0;
  virtual void set_position(const math::Point2<int>& position) = 0;
  virtual void set_dimensions(const math::Dimensions2<int>& dimensions) = 0;
  // In screen coordinates.
  virtual math::Point2<int> absolute_position() const = 0;
  virtual bool visible() const = 0;
};

class RectanglePropertyHolder : public RectanglePropertyHolderBase {
 public:
  static constexpr math::Dimensions2<int> default_dimensions{50, 50};

  // Each constructor lists the holder in the overlay (when there is one),
  // then makes sure both properties exist, created from the defaults: (0, 0)
  // and (50, 50), or the given ones, where a width or height below 1
  // becomes 50.
  template <std::same_as<bool> B>
  RectanglePropertyHolder(const std::string& path, B common)
      : RectanglePropertyHolder(path, {}, default_dimensions, common) {}
  RectanglePropertyHolder(const std::string& path, const std::string& id)
      : RectanglePropertyHolder(path, {}, default_dimensions, id) {}
  template <std::same_as<bool> B>
  RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                          const math::Dimensions2<int>& dimensions, B common)
      : RectanglePropertyHolder(path, position, dimensions,
                                std::string(common ? common_property_manager_id : lang_property_manager_id)) {}
  RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                          const math::Dimensions2<int>& dimensions, const std::string& id);
  ~RectanglePropertyHolder() override;

  // The stored texts' first two numbers; the defaults when a text holds
  // fewer or the node is gone.
  math::Point2<int> position() const override;
  math::Dimensions2<int> dimensions() const override;
  // Writes the property; a different text runs its updaters and tells the
  // manager's listeners.
  void set_position(const math::Point2<int>& position) override;
  void set_dimensions(const math::Dimensions2<int>& dimensions) override;
  math::Point2<int> absolute_position() const override { return position(); }
  bool visible() const override { return true; }

 private:
  void write(const std::string& name, const std::string& text);

  math::Point2<int> default_position_;
  math::Dimensions2<int> default_dimensions_;
};

}  // namespace nurax::lark
