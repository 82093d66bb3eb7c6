// nurax::ob::gui::BasicRenderer: the interface of everything drawn on the
// playfield, the draw layers of the renderer classes, and EffectRenderer, the
// common base of the star effects.
#pragma once

#include <cstdint>

#include <boost/weak_ptr.hpp>

namespace Lark {
class Graphics;
}

namespace nurax::ob::logic {
class Obj;
}

namespace nurax::ob::gui {

class GameDesktop;

// Smaller layers are drawn first; hidden is never drawn.
namespace render_layer {
inline constexpr std::int32_t hidden = -1;
inline constexpr std::int32_t door = 0;
inline constexpr std::int32_t lift = 0;
inline constexpr std::int32_t platform = 2000;
inline constexpr std::int32_t platform_ball = 3000;
inline constexpr std::int32_t effect = 5000;
inline constexpr std::int32_t text = 6000;
inline constexpr std::int32_t medal_static = 6500;
inline constexpr std::int32_t medal_dynamic = 6600;
}  // namespace render_layer

// Held by shared pointers only (the desktop's render list, an effect's stars,
// a renderer's children). The desktop advances a renderer by game time once
// per drawn frame, drops it as soon as it is finished, and within one layer
// calls draw_shadow of every renderer before draw of any of them.
class BasicRenderer {
 public:
  // Renderers that take their layer from a logic object pass -1 and copy the
  // object's layer in update.
  BasicRenderer(GameDesktop* desktop, std::int32_t layer) : desktop_(desktop), layer_(layer) {}
  BasicRenderer(const BasicRenderer&) = delete;
  BasicRenderer& operator=(const BasicRenderer&) = delete;
  virtual ~BasicRenderer();

  // Nothing more to show; must not change state. A renderer of a logic
  // object answers true as soon as its weak pointer has expired.
  virtual bool is_finished() const = 0;
  // Draws in playfield coordinates; advances no time.
  virtual void draw(Lark::Graphics& graphics) = 0;
  // What must lie under every picture of the same layer.
  virtual void draw_shadow(Lark::Graphics& graphics) = 0;
  // dt: seconds of game time since the previous drawn frame. May change the
  // layer; the new layer orders the same frame.
  virtual void update(float dt) = 0;
  // The logic object shown, so the desktop can find the renderers of an
  // object that changed; never keeps the object alive.
  virtual boost::weak_ptr<logic::Obj> object() const { return {}; }
  // While the game is paused a renderer that answers false is updated and
  // kept but not drawn.
  virtual bool visible_while_paused() const = 0;

  GameDesktop* desktop() const { return desktop_; }
  std::int32_t layer() const { return layer_; }
  void set_layer(std::int32_t layer) { layer_ = layer; }

 protected:
  GameDesktop* desktop_;
  std::int32_t layer_;
};

// The common base of the star effect classes; adds nothing.
class EffectRenderer : public BasicRenderer {
 public:
  using BasicRenderer::BasicRenderer;
};

}  // namespace nurax::ob::gui
