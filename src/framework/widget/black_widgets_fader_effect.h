// Lark::BlackWidgetsFaderEffect: draws the widgets below the effect container
// into a render target (kept from frame to frame), then shows that picture under a translucent black
// layer before the container and everything above it draw as usual.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>

#include "framework/widget/widgets_fader_effect.h"

namespace Lark {

class AppRenderer;
class Graphics;
class Image;
class LarkAppBase;

class BlackWidgetsFaderEffect : public WidgetsFaderEffect {
 public:
  // The render targets come from the application's renderer, at its size.
  explicit BlackWidgetsFaderEffect(LarkAppBase* app);
  ~BlackWidgetsFaderEffect() override;

  bool IsActive() override;
  void DrawFade(Graphics* g) override;
  void DrawWidget(WidgetContainer* node) override;
  void BeginFrame() override;
  // The alpha is fixed: nothing changes over time.
  void Update(float seconds) override;

  bool mActive = false;
  bool mCaptureBegun = false;
  std::int32_t mAlpha = 128;  // of the black layer
  boost::shared_ptr<Image> mRenderTarget;
  boost::shared_ptr<Graphics> mCaptureGraphics;

 private:
  // The capture's target, kept from fade to fade: made again only when the
  // application's size or renderer changes.
  void KeepRenderTarget();

  LarkAppBase* mApp;
  AppRenderer* mTargetRenderer = nullptr;
};

}  // namespace Lark
