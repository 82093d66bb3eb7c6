// Lark::WidgetsFaderEffect: a screen effect over everything drawn before one
// chosen widget, called by the manager's draw pass and the draw recursion.
#pragma once

namespace Lark {

class Graphics;
class WidgetContainer;

class WidgetsFaderEffect {
 public:
  WidgetsFaderEffect() = default;
  WidgetsFaderEffect(const WidgetsFaderEffect&) = delete;
  WidgetsFaderEffect& operator=(const WidgetsFaderEffect&) = delete;
  virtual ~WidgetsFaderEffect() = default;

  // While true, nodes draw through DrawWidget.
  virtual bool IsActive() = 0;
  // When the draw pass reaches the visible effect container.
  virtual void DrawFade(Graphics* g) = 0;
  // In place of the node's own Draw.
  virtual void DrawWidget(WidgetContainer* node) = 0;
  // At the start of every draw pass.
  virtual void BeginFrame() = 0;
  // Every update, with the duration of the last update step.
  virtual void Update(float seconds) = 0;
};

}  // namespace Lark
