// The star effects that follow a logic object: a trail of fading stars
// (EffectRendererTail) and glints that move with it (EffectRendererShining).
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include <boost/weak_ptr.hpp>

#include "foundation/point2.h"
#include "gui/view/basic_renderer.h"

namespace nurax::ob::gui {

class SpotRenderer;

// Drops a rising star near the object every few hundredths of a second;
// once the object is gone it lets its stars run out.
class EffectRendererTail : public EffectRenderer {
 public:
  // Stars appear within spread_x and spread_y of the object's position.
  EffectRendererTail(GameDesktop* desktop, boost::weak_ptr<logic::Obj> object, float spread_x, float spread_y);
  ~EffectRendererTail() override;

  bool is_finished() const override { return object_.expired() && stars_.empty(); }
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  void update(float dt) override;
  boost::weak_ptr<logic::Obj> object() const override { return object_; }
  bool visible_while_paused() const override { return false; }

  std::size_t star_count() const { return stars_.size(); }

 private:
  boost::weak_ptr<logic::Obj> object_;
  std::list<std::shared_ptr<SpotRenderer>> stars_;
  float timer_ = 0.0f;
  float spread_x_;
  float spread_y_;
};

// Keeps up to max_stars short glints within radius of the object, moving
// them with it; vanishes with the object.
class EffectRendererShining : public EffectRenderer {
 public:
  EffectRendererShining(GameDesktop* desktop, boost::weak_ptr<logic::Obj> object, float radius,
                        std::uint32_t max_stars);
  ~EffectRendererShining() override;

  bool is_finished() const override { return object_.expired(); }
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  void update(float dt) override;
  boost::weak_ptr<logic::Obj> object() const override { return object_; }
  bool visible_while_paused() const override { return false; }

  std::size_t star_count() const { return stars_.size(); }
  const std::list<std::shared_ptr<SpotRenderer>>& stars() const { return stars_; }

 private:
  boost::weak_ptr<logic::Obj> object_;
  std::list<std::shared_ptr<SpotRenderer>> stars_;
  float radius_;
  std::uint32_t max_stars_;
  float timer_ = 0.0f;
  math::Point2<float> last_position_;
};

}  // namespace nurax::ob::gui
