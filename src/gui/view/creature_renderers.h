// The renderers of the creature's head and tail (animated and turned along
// its path), the lift door (its cel by how far it is open) and the lift
// (drawn only while in use).
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "gui/view/basic_renderer.h"

namespace Lark {
class Image;
}

namespace nurax::ob::gui {

// The door's cel: the first when open (1), the last when closed (0).
std::int32_t door_cel(float openness, std::int32_t cels);

class OstrelRegionRenderer : public BasicRenderer {
 public:
  // Head or tail picture, offset and animation speed by the region's part.
  OstrelRegionRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> region);
  ~OstrelRegionRenderer() override;

  bool is_finished() const override { return region_.expired(); }
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  // Advances the region's rotation (the animation phase), then copies its
  // layer; at -1 the renderer is kept but not drawn.
  void update(float dt) override;
  boost::weak_ptr<logic::Obj> object() const override { return region_; }
  bool visible_while_paused() const override { return false; }

  float offset() const { return offset_; }
  float rotation_speed() const { return rotation_speed_; }
  const boost::shared_ptr<Lark::Image>& picture() const { return picture_; }

 private:
  boost::shared_ptr<Lark::Image> picture_;
  float rotation_speed_;
  float offset_;
  boost::weak_ptr<logic::Obj> region_;
};

class DoorRenderer : public BasicRenderer {
 public:
  DoorRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> door);
  ~DoorRenderer() override;

  bool is_finished() const override { return door_.expired(); }
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  void update(float) override {}
  boost::weak_ptr<logic::Obj> object() const override { return door_; }
  bool visible_while_paused() const override { return true; }

  // The cel the door shows now; 0 without the door.
  std::int32_t cel() const;

 private:
  boost::shared_ptr<Lark::Image> picture_;
  boost::weak_ptr<logic::Obj> door_;
};

class LiftRenderer : public BasicRenderer {
 public:
  LiftRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> lift);
  ~LiftRenderer() override;

  bool is_finished() const override { return lift_.expired(); }
  // Nothing while the lift is idle.
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  void update(float) override {}
  boost::weak_ptr<logic::Obj> object() const override { return lift_; }
  bool visible_while_paused() const override { return true; }

  bool shown() const;

 private:
  boost::shared_ptr<Lark::Image> picture_;
  boost::weak_ptr<logic::Obj> lift_;
};

}  // namespace nurax::ob::gui
