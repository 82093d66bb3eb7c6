/*
 * Adapts a Direct3D surface to the raster library's Image. The constructor reads size, format and
 * usage from the surface description, lock() turns a rectangle and mode into LockRect and hands
 * back pointer and pitch, and unlock() ends that access. The object holds one reference, released
 * with it.
 */
#include "d3d/surface.h"

#include <stdexcept>

#include "d3d/exc_d3d.h"
#include "d3d/formats.h"
#include "foundation/exception.h"

namespace nurax::g::d3d {

using namespace platform;

Surface::Surface(IDirect3DSurface9* surface, const PelFmt* format) : surface_(surface) {
  if (surface_ == nullptr) return;
  D3DSURFACE_DESC desc;
  check_res(surface_->GetDesc(&desc));
  d3d_format_ = desc.Format;
  usage_ = desc.Usage;
  reallocate(static_cast<std::int32_t>(desc.Width), static_cast<std::int32_t>(desc.Height),
             format != nullptr ? *format : PelFmt(to_pel_fmt_id(desc.Format)));
}

Surface::~Surface() {
  if (surface_ != nullptr) surface_->Release();
}

std::unique_ptr<Image> Surface::clone() {
  NURAX_THROW(std::logic_error, "nurax::g::d3d::Surface::clone: a surface is never cloned");
}

void Surface::lock(Lock& lock, const Rect* rect, std::int32_t mode) {
  lock.rect = rect != nullptr ? *rect : bounds();
  lock.bits = nullptr;
  lock.pitch = 0;
  // Without a surface the caller gets the rectangle with null bits and pitch 0.
  if (surface_ == nullptr) return;
  DWORD flags = 0;
  if (mode == lock_discard && (usage_ & D3DUSAGE_DYNAMIC) != 0) flags = D3DLOCK_DISCARD;
  if (mode == lock_read) flags = D3DLOCK_READONLY;
  const RECT area{lock.rect.left, lock.rect.top, lock.rect.right, lock.rect.bottom};
  D3DLOCKED_RECT locked;
  check_res(surface_->LockRect(&locked, &area, flags));
  // pBits is the first pixel of the locked area, not of the surface.
  lock.bits = static_cast<std::uint8_t*>(locked.pBits);
  lock.pitch = locked.Pitch;
}

void Surface::unlock(Lock&) { check_res(surface_->UnlockRect()); }

}  // namespace nurax::g::d3d
