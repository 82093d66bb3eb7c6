#include "framework/widget/black_widgets_fader_effect.h"

#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/widget/widget_container.h"

namespace Lark {

BlackWidgetsFaderEffect::BlackWidgetsFaderEffect(LarkAppBase* app) : mApp(app) {}

BlackWidgetsFaderEffect::~BlackWidgetsFaderEffect() {
  mCaptureGraphics.reset();
  mRenderTarget.reset();
}

bool BlackWidgetsFaderEffect::IsActive() { return mActive; }

void BlackWidgetsFaderEffect::BeginFrame() {
  mActive = true;
  mCaptureBegun = false;
}

void BlackWidgetsFaderEffect::Update(float /*seconds*/) {}

void BlackWidgetsFaderEffect::KeepRenderTarget() {
  AppRenderer* renderer = mApp->mD3DInterface.get();
  const bool fits = mRenderTarget && mTargetRenderer == renderer && mRenderTarget->GetWidth() == mApp->mWidth &&
                    mRenderTarget->GetHeight() == mApp->mHeight;
  if (fits) {
    // A device texture is cleared by begin_draw (and made again after a
    // device reset); plain pixels start blank as a new image's would.
    if (!mRenderTarget->get_render_target()) mRenderTarget->ClearRect(Rect(0, 0, mApp->mWidth, mApp->mHeight));
    return;
  }
  mRenderTarget.reset();
  mRenderTarget.reset(renderer ? renderer->CreateRenderTargetImage(mApp->mWidth, mApp->mHeight) : nullptr);
  mTargetRenderer = renderer;
}

void BlackWidgetsFaderEffect::DrawWidget(WidgetContainer* node) {
  if (!mCaptureBegun) {
    mCaptureGraphics.reset();
    KeepRenderTarget();
    // Without a render target the capture goes nowhere: the widgets below
    // vanish under the black layer rather than show unfaded.
    mCaptureGraphics = boost::shared_ptr<Graphics>(new Graphics(mRenderTarget.get()));
    mCaptureBegun = true;
    mCaptureGraphics->begin_draw();
  }
  Graphics* g = mCaptureGraphics.get();
  g->PushState();
  const auto origin = node->GetAbsPos();
  if (node->mClip) g->ClipRect(origin.x, origin.y, node->mWidth, node->mHeight);
  g->Translate(origin.x, origin.y);
  node->Draw(g);
  g->PopState();
}

void BlackWidgetsFaderEffect::DrawFade(Graphics* g) {
  if (mCaptureGraphics) mCaptureGraphics->end_draw();
  mActive = false;
  mCaptureBegun = true;
  g->mTransX = 0;
  g->mTransY = 0;
  g->ClearClipRect();
  if (mRenderTarget) g->DrawImage(mRenderTarget, 0, 0);
  g->SetColor(Color(0, 0, 0, mAlpha));
  g->FillRect(0, 0, mApp->mWidth, mApp->mHeight);
  mCaptureGraphics.reset();
}

}  // namespace Lark
