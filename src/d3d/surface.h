// A raster image over one Direct3D surface (a texture level, a render
// target, the back buffer or a depth-stencil surface), so that the raster
// library can lock and read it. The pixels belong to Direct3D.
#pragma once

#include <memory>

#include "g/image.h"
#include "platform/d3d9/texture.h"

namespace nurax::g::d3d {

class Surface : public Image {
 public:
  // Takes over the caller's reference. Without a pixel format the
  // surface's own (no palette); a null surface gives an empty image.
  Surface(platform::IDirect3DSurface9* surface, const PelFmt* format);
  ~Surface() override;

  // Surfaces are never cloned: raises std::logic_error.
  std::unique_ptr<Image> clone() override;
  void allocate() override {}
  void free() override {}
  // The whole surface without a rect; a discarding lock discards only
  // dynamic surfaces.
  void lock(Lock& lock, const Rect* rect, std::int32_t mode) override;
  void unlock(Lock& lock) override;

  platform::IDirect3DSurface9* d3d_surface() const { return surface_; }
  platform::D3DFORMAT d3d_format() const { return d3d_format_; }
  std::uint32_t usage() const { return usage_; }

 private:
  platform::IDirect3DSurface9* surface_;
  platform::D3DFORMAT d3d_format_ = platform::D3DFMT_UNKNOWN;
  std::uint32_t usage_ = 0;
};

}  // namespace nurax::g::d3d
