/*
 * Keeps a render-target texture beside the memory image's own pixels and copies from one to the
 * other on demand. A drawing pass runs from begin_draw, which saves the device's target, viewport
 * and blend states and sets its own, to end_draw, which puts them back; mDrawing pairs the two.
 * GetBits takes a lock, for which do_lock copies the target into a temporary system-memory surface
 * that lives until do_unlock. cleanup drops the textures, and begin_draw calls Create when the
 * target is missing.
 */
#include "framework/d3d/rt_image.h"

#include <cstring>

#include "d3d/device.h"
#include "d3d/exc_d3d.h"
#include "d3d/surface.h"
#include "foundation/profile/profile.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/graphics/graphics.h"
#include "platform/d3d9/texture.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// Nulls the pointer too, so a second release, as when cleanup runs before a reset and again in the
// destructor, does nothing.
template <class T>
void ReleaseTargetRef(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// A texture, or null when the device refuses it (check_res reported why).
IDirect3DTexture9* CreateTexture(nurax::g::d3d::Device& device, int width, int height, DWORD usage, D3DPOOL pool) {
  if (width <= 0 || height <= 0) return nullptr;
  try {
    return device.create_direct3d_texture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                          D3DFMT_A8R8G8B8, 1, usage, pool);
  } catch (const nurax::g::d3d::ExcD3d&) {
    return nullptr;
  }
}

}  // namespace

RTImage::RTImage() : RTImage(CurrentD3DInterface()) {}

RTImage::RTImage(D3DInterface* d3d) : D3DImage(d3d) { set_premultiplied(true); }

RTImage::~RTImage() {
  cleanup();
  if (mD3DInterface) mD3DInterface->RemoveRTImage(this);
}

void RTImage::ReleaseSurfaces() {
  // A read-back surface that is still set was left locked by do_lock, so it is unlocked before its
  // reference goes.
  if (mReadBackSurface != nullptr) (void)CheckDXError(mReadBackSurface->UnlockRect(), "");
  ReleaseTargetRef(mTargetSurface);
  mSavedTarget.reset();
  mSavedDepth.reset();
  ReleaseTargetRef(mReadBackSurface);
  ReleaseTargetRef(mReadBackTexture);
}

void RTImage::cleanup() {
  nurax::ProfileScope scope("RTImage:cleanup");
  ReleaseSurfaces();
  ReleaseTargetRef(mRenderTarget);
}

void RTImage::Create(int width, int height) {
  nurax::ProfileScope scope("RTImage:Create");
  nurax::g::d3d::Device* device = mD3DInterface ? mD3DInterface->GetDevice() : nullptr;
  if (!device || !device->d3d_device()) return;
  ReleaseTargetRef(mRenderTarget);
  // Render targets must live in the default pool, which has to be released before a device reset;
  // hence cleanup and the rebuilding in begin_draw.
  mRenderTarget = CreateTexture(*device, width, height, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
  mViewport = {0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
  MemoryImage::Create(width, height);
  if (mRenderTarget) mD3DInterface->AddRTImage(this);
  // The qualified call gets the memory pixels alone; the override would read the new texture back.
  MemoryImage::GetBits();
}

void RTImage::begin_draw() {
  nurax::ProfileScope scope("RTImage:begin_draw");
  nurax::g::d3d::Device* device = mD3DInterface ? mD3DInterface->GetDevice() : nullptr;
  // A nested call is ignored: going on would save this image's own target as the one to return to.
  if (!device || !device->d3d_device() || mDrawing) return;
  if (!mRenderTarget) Create(GetWidth(), GetHeight());
  if (!mRenderTarget) return;
  // Leaving here keeps mDrawing false, so the matching end_draw changes nothing.
  if (CheckDXError(mRenderTarget->GetSurfaceLevel(0, &mTargetSurface), "")) return;
  // Saved before the target changes, because Direct3D 9 then resets the viewport to the whole new
  // target.
  device->get_viewport(mSavedViewport);
  mSavedTarget = device->get_render_target(0);
  mSavedDepth = device->get_depth_stencil_surface();
  device->set_render_target(mTargetSurface, nullptr);
  // Setting a target resets the scissor on the device: keep the cache in step.
  device->set_scissor_rect(0, 0, GetWidth(), GetHeight());
  device->set_viewport(mViewport);
  (void)mD3DInterface->ApplyGraphicsState(get_graphics());
  mD3DInterface->OpenScene();
  mDrawing = true;
  device->clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
  mSavedSeparateAlpha = device->render_state_val(D3DRS_SEPARATEALPHABLENDENABLE);
  mSavedBlendOpAlpha = device->render_state_val(D3DRS_BLENDOPALPHA);
  mSavedBlendOp = device->render_state_val(D3DRS_BLENDOP);
  // Colours are added using the draw mode's factors, while alpha takes the maximum, which ignores
  // factors: source alpha 0x80 over 0x40 gives 0x80, over 0xFF it leaves 0xFF.
  mD3DInterface->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
  mD3DInterface->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_MAX);
  mD3DInterface->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
}

void RTImage::end_draw() {
  nurax::ProfileScope scope("RTImage:end_draw");
  nurax::g::d3d::Device* device = mD3DInterface ? mD3DInterface->GetDevice() : nullptr;
  if (!device || !mDrawing) return;
  mDrawing = false;
  mD3DInterface->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, mSavedSeparateAlpha);
  mD3DInterface->SetRenderState(D3DRS_BLENDOPALPHA, mSavedBlendOpAlpha);
  mD3DInterface->SetRenderState(D3DRS_BLENDOP, mSavedBlendOp);
  mD3DInterface->CloseScene();
  // The saved shared pointers are reset only at the end, so both surfaces outlive the call that
  // takes them as raw pointers.
  if (mSavedTarget && mSavedTarget->d3d_surface()) {
    device->set_render_target(mSavedTarget.get(), mSavedDepth.get());
    D3DSURFACE_DESC desc;
    if (SUCCEEDED(mSavedTarget->d3d_surface()->GetDesc(&desc))) {
      device->set_scissor_rect(0, 0, static_cast<std::int32_t>(desc.Width), static_cast<std::int32_t>(desc.Height));
    }
  }
  // Comes after the target, whose change has replaced the viewport.
  device->set_viewport(mSavedViewport);
  ReleaseTargetRef(mTargetSurface);
  mSavedTarget.reset();
  mSavedDepth.reset();
  BitsChanged();
}

// Sets lock.mBits and lock.mPitch only on success, so callers must test mBits. A second lock while
// one is held gets no pixels, as there is room for just one read-back surface.
void RTImage::do_lock(Lock& lock, const Rect& rect, int) {
  nurax::ProfileScope scope("RTImage:do_lock");
  lock.mRect = rect;
  nurax::g::d3d::Device* device = mD3DInterface ? mD3DInterface->GetDevice() : nullptr;
  if (!device || !device->d3d_device() || !mRenderTarget || mReadBackSurface) return;
  // GetRenderTargetData needs a system-memory destination of the same size and format as the
  // target.
  mReadBackTexture = CreateTexture(*device, GetWidth(), GetHeight(), 0, D3DPOOL_SYSTEMMEM);
  if (!mReadBackTexture) return;
  IDirect3DSurface9* target = nullptr;
  if (FAILED(mRenderTarget->GetSurfaceLevel(0, &target)) ||
      FAILED(mReadBackTexture->GetSurfaceLevel(0, &mReadBackSurface))) {
    ReleaseTargetRef(target);
    ReleaseTargetRef(mReadBackTexture);
    return;
  }
  HRESULT result = D3D_OK;
  {
    nurax::ProfileScope copy("RTImage:do_lock:CopyRects");
    result = device->d3d_device()->GetRenderTargetData(target, mReadBackSurface);
  }
  D3DLOCKED_RECT locked;
  if (SUCCEEDED(result)) {
    nurax::ProfileScope lockScope("RTImage:do_lock:LockRect");
    const RECT area{rect.mX, rect.mY, rect.mX + rect.mWidth, rect.mY + rect.mHeight};
    result = mReadBackSurface->LockRect(&locked, &area, D3DLOCK_READONLY);
  }
  ReleaseTargetRef(target);
  ReleaseTargetRef(mReadBackTexture);  // the surface keeps it alive
  if (FAILED(result)) {
    ReleaseTargetRef(mReadBackSurface);
    return;
  }
  lock.mBits = locked.pBits;
  lock.mPitch = locked.Pitch;
}

void RTImage::do_unlock(Lock&) {
  if (!mReadBackSurface) return;
  mReadBackSurface->UnlockRect();
  ReleaseTargetRef(mReadBackSurface);
}

Color RTImage::do_get_pixel(int x, int y) { return Image::do_get_pixel(x, y); }

std::uint32_t* RTImage::GetBits() {
  nurax::ProfileScope scope("RTImage:GetBits");
  nurax::g::d3d::Device* device = mD3DInterface ? mD3DInterface->GetDevice() : nullptr;
  if (!device || !device->d3d_device() || !mRenderTarget) return MemoryImage::GetBits();
  std::uint32_t* bits = MemoryImage::GetBits();
  const Lock lock(*this, Rect(0, 0, GetWidth(), GetHeight()), lock_read);
  if (!lock.mBits || !bits) return bits;
  // Rows are packed in memory but lie mPitch bytes apart in the surface, so they are copied one by
  // one: 100 pixels take 400 bytes, and any padding after them is skipped.
  const auto rowBytes = static_cast<std::size_t>(GetWidth()) * 4;
  for (int row = 0; row < GetHeight(); ++row) {
    std::memcpy(bits + static_cast<std::size_t>(row) * static_cast<std::size_t>(GetWidth()),
                static_cast<const std::uint8_t*>(lock.mBits) + static_cast<std::ptrdiff_t>(row) * lock.mPitch,
                rowBytes);
  }
  return bits;
}

void RTImage::SetDrawParams(float x, float y, float width, float height, float minZ, float maxZ) {
  nurax::g::d3d::Device* device = mD3DInterface ? mD3DInterface->GetDevice() : nullptr;
  if (!device || !device->d3d_device() || !mRenderTarget) return;
  // Fractions are cut off. mViewport keeps these values, so later passes begin with them until
  // Create sets the full size again.
  mViewport = {
      static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(width), static_cast<DWORD>(height), minZ, maxZ};
  device->set_viewport(mViewport);
}

}  // namespace Lark
