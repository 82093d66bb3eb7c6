// Lark::RTImage, a render-target image: drawing into it renders into a
// Direct3D render-target texture, drawing it uses that texture directly, and
// reading its pixels copies the texture back.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "framework/d3d/d3d_image.h"
#include "platform/d3d9/d3d9_types.h"

namespace nurax::g::d3d {
class Surface;
}
namespace nurax::platform {
class IDirect3DSurface9;
}

namespace Lark {

// A premultiplied-alpha image. Every drawing pass starts from transparent
// black; colours blend as the draw mode says while the target's alpha keeps
// the larger of source and destination alpha.
class RTImage : public D3DImage {
 public:
  // On the application's interface.
  RTImage();
  explicit RTImage(D3DInterface* d3d);
  ~RTImage() override;

  void Create(int width, int height) override;
  bool is_valid() override { return mRenderTarget != nullptr; }
  void begin_draw() override;
  void end_draw() override;
  nurax::platform::IDirect3DTexture9* get_render_target() override { return mRenderTarget; }
  // The pixels read back from the texture (not counted as a change).
  std::uint32_t* GetBits() override;
  // Gives up the textures before a device reset; the next begin_draw makes
  // them again.
  virtual void cleanup();
  // The viewport while drawing into the image, sent at once.
  void SetDrawParams(float x, float y, float width, float height, float minZ, float maxZ);

 protected:
  // Always read-only, whatever mode was asked for.
  void do_lock(Lock& lock, const Rect& rect, int mode) override;
  void do_unlock(Lock& lock) override;
  Color do_get_pixel(int x, int y) override;

 private:
  void ReleaseSurfaces();

  nurax::platform::IDirect3DTexture9* mRenderTarget = nullptr;
  nurax::platform::IDirect3DTexture9* mReadBackTexture = nullptr;
  nurax::platform::D3DVIEWPORT9 mViewport;
  nurax::platform::D3DVIEWPORT9 mSavedViewport;
  boost::shared_ptr<nurax::g::d3d::Surface> mSavedTarget;
  boost::shared_ptr<nurax::g::d3d::Surface> mSavedDepth;
  nurax::platform::IDirect3DSurface9* mTargetSurface = nullptr;
  nurax::platform::IDirect3DSurface9* mReadBackSurface = nullptr;
  std::uint32_t mSavedSeparateAlpha = 0;
  std::uint32_t mSavedBlendOpAlpha = 0;
  std::uint32_t mSavedBlendOp = 0;
  bool mDrawing = false;
};

}  // namespace Lark
