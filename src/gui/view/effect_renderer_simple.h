// nurax::ob::gui::EffectRendererSimple: a list of stars and nested effects,
// each started at its own time after the effect's creation.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "gui/view/basic_renderer.h"

namespace nurax::ob::gui {

struct EffectItem {
  // Seconds after the effect's creation.
  float start_time = 0.0f;
  std::shared_ptr<BasicRenderer> renderer;
};

class EffectRendererSimple : public EffectRenderer {
 public:
  EffectRendererSimple(GameDesktop* desktop, std::int32_t layer, std::list<EffectItem> items);
  ~EffectRendererSimple() override;

  bool is_finished() const override { return items_.empty(); }
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  // Items whose start time has come are updated and dropped once finished.
  void update(float dt) override;
  bool visible_while_paused() const override { return false; }

  const std::list<EffectItem>& items() const { return items_; }
  std::list<EffectItem>& items() { return items_; }

 private:
  std::list<EffectItem> items_;
  float elapsed_ = 0.0f;
};

}  // namespace nurax::ob::gui
