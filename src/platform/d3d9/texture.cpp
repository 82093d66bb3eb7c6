/*
 * Keeps the pixels of textures and surfaces in Storage blocks and passes them on to OpenGL. A lock
 * hands out a pointer into that memory and, unless it is read-only, marks the level dirty; the
 * texture's gl_texture() later uploads the dirty levels that are no longer locked. A standalone
 * surface owns its Storage, while a level surface points at its texture's. Locks made through
 * either object go through lock_storage and so share one locked flag per level.
 */
#include "platform/d3d9/texture.h"

#include <algorithm>

#include "platform/d3d9/device.h"
#include "platform/d3d9/formats.h"
#include "platform/d3d9/gl_renderer.h"

namespace nurax::platform {
namespace {

// Halves the size per level, rounding down but not below 1: a width of 5 gives 5, 2, 1, 1.
UINT level_size(UINT size, UINT level) { return std::max(size >> level, 1u); }

// Counts until both sides have shifted to 0: 8 by 2 gives 4 levels (8x2, 4x1, 2x1, 1x1).
UINT full_level_count(UINT width, UINT height) {
  UINT levels = 1;
  while ((width >> levels) > 0 || (height >> levels) > 0) ++levels;
  return levels;
}

// A storage takes one lock at a time. The checks come before the first write, so a refused lock
// changes neither the storage nor the caller's struct.
HRESULT lock_storage(IDirect3DSurface9::Storage& storage, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (locked == nullptr || storage.memory.empty() || storage.locked) return D3DERR_INVALIDCALL;
  const D3DSURFACE_DESC& desc = storage.desc;
  RECT area{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
  if (rect != nullptr) {
    // Right and bottom are exclusive, so they may equal the level's size; empty and inverted
    // rectangles are refused.
    if (rect->left < 0 || rect->top < 0 || rect->right > area.right || rect->bottom > area.bottom ||
        rect->left >= rect->right || rect->top >= rect->bottom) {
      return D3DERR_INVALIDCALL;
    }
    area = *rect;
  }
  const UINT bytes = gl_format_of(desc.Format).bytes_per_pixel;
  storage.locked = true;
  // Set before the caller has written anything; gl_texture() skips locked levels, so the upload
  // waits for the unlock.
  if ((flags & D3DLOCK_READONLY) == 0) storage.dirty = true;
  // The pitch stays that of a full row even for a part of the level. With 4 bytes per pixel and a
  // width of 16, a rectangle at left 2, top 3 starts at byte 3 * 64 + 2 * 4 = 200.
  locked->Pitch = static_cast<std::int32_t>(storage.pitch);
  locked->pBits = storage.memory.data() + static_cast<std::size_t>(area.top) * storage.pitch +
                  static_cast<std::size_t>(area.left) * bytes;
  return D3D_OK;
}

// Rows are packed without padding. Without memory the vector stays empty, which is how
// lock_storage and upload tell that there is nothing to lock or send.
void fill_storage(IDirect3DSurface9::Storage& storage, const D3DSURFACE_DESC& desc, bool with_memory) {
  storage.desc = desc;
  storage.pitch = desc.Width * gl_format_of(desc.Format).bytes_per_pixel;
  if (with_memory) storage.memory.assign(static_cast<std::size_t>(storage.pitch) * desc.Height, 0);
}

}  // namespace

// Surfaces.

IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc, bool with_memory,
                                     bool swap_chain)
    : IDirect3DResource9(device, desc.Pool, swap_chain), own_(std::make_unique<Storage>()), storage_(own_.get()) {
  fill_storage(*own_, desc, with_memory);
  const GlFormat format = gl_format_of(desc.Format);
  // A depth format gets a renderbuffer whatever its usage; a colour surface gets a texture only
  // when it is a render target.
  if (format.depth) {
    own_->gl_renderbuffer = device->renderer().create_renderbuffer(desc.Format, desc.Width, desc.Height);
  } else if ((desc.Usage & D3DUSAGE_RENDERTARGET) != 0) {
    own_->gl_texture = device->renderer().create_texture(desc.Format, desc.Width, desc.Height, 1);
  }
}

// Borrows the texture's Storage and leaves own_ null. The pointer stays good because the texture
// sizes levels_ once, in its constructor.
IDirect3DSurface9::IDirect3DSurface9(IDirect3DTexture9* container, UINT level)
    : IDirect3DResource9(container->device(), container->pool(), true),
      container_(container),
      level_(level),
      storage_(&container->level_storage(level)) {}

IDirect3DSurface9::~IDirect3DSurface9() {
  GlRenderer& renderer = device()->renderer();
  // Either kind of surface may have a framebuffer of its own, but a level surface must leave the
  // colour texture to its container.
  renderer.delete_framebuffer(framebuffer_);
  if (own_) {
    renderer.delete_texture(own_->gl_texture);
    renderer.delete_renderbuffer(own_->gl_renderbuffer);
  }
}

// The texture holds its level surfaces by unique_ptr, so a count of their own must not decide when
// they are deleted.
ULONG IDirect3DSurface9::AddRef() { return container_ != nullptr ? container_->AddRef() : D3DObject::AddRef(); }

ULONG IDirect3DSurface9::Release() { return container_ != nullptr ? container_->Release() : D3DObject::Release(); }

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = storage_->desc;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  return lock_storage(*storage_, locked, rect, flags);
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!storage_->locked) return D3DERR_INVALIDCALL;
  storage_->locked = false;
  return D3D_OK;
}

// For a level surface this goes through the texture, which uploads its dirty levels first.
unsigned IDirect3DSurface9::gl_texture() const {
  return container_ != nullptr ? container_->gl_texture() : own_->gl_texture;
}

unsigned IDirect3DSurface9::gl_renderbuffer() const { return own_ ? own_->gl_renderbuffer : 0; }

// Given by reference so that the caller can store the framebuffer's name here; the destructor
// deletes it.
unsigned& IDirect3DSurface9::gl_framebuffer() { return framebuffer_; }

// Textures.

IDirect3DTexture9::IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                                     D3DFORMAT format, D3DPOOL pool)
    : IDirect3DBaseTexture9(device, pool),
      usage_(usage),
      format_(format),
      lockable_(pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH ||
                (usage & D3DUSAGE_DYNAMIC) != 0) {
  const UINT full = full_level_count(width, height);
  // 0 asks for the full chain and a larger count is cut to it: 256 by 64 has 9 levels, so 0 and 12
  // both give 9.
  levels = (levels == 0 || levels > full) ? full : levels;
  // Render targets have a single level: drawing only reaches level 0.
  if ((usage & D3DUSAGE_RENDERTARGET) != 0) levels = 1;
  // Must not be resized later: level surfaces keep pointers to the elements of levels_.
  levels_.resize(levels);
  surfaces_.resize(levels);
  for (UINT level = 0; level < levels; ++level) {
    D3DSURFACE_DESC desc;
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.Width = level_size(width, level);
    desc.Height = level_size(height, level);
    fill_storage(levels_[level], desc, lockable_);
  }
  // Textures drawn with (not system-memory ones) have their OpenGL copy from the start.
  if (pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_SCRATCH) {
    gl_texture_ = device->renderer().create_texture(format, width, height, levels);
  }
}

IDirect3DTexture9::~IDirect3DTexture9() {
  // The level surfaces delete their framebuffers here, before the texture itself goes.
  surfaces_.clear();
  device()->renderer().delete_texture(gl_texture_);
}

DWORD IDirect3DTexture9::GetLevelCount() { return static_cast<DWORD>(levels_.size()); }

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (level >= levels_.size() || desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = levels_[level].desc;
  return D3D_OK;
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  if (level >= levels_.size() || surface == nullptr) return D3DERR_INVALIDCALL;
  // Made once and kept, so later calls give the same object. The reference added to the texture is
  // the caller's, given back through the surface's Release.
  if (!surfaces_[level]) surfaces_[level] = std::make_unique<IDirect3DSurface9>(this, level);
  AddRef();
  *surface = surfaces_[level].get();
  return D3D_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  return lock_storage(levels_[level], locked, rect, flags);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level) {
  if (level >= levels_.size() || !levels_[level].locked) return D3DERR_INVALIDCALL;
  // Nothing is sent here; a dirty mark lasts until the next upload.
  levels_[level].locked = false;
  return D3D_OK;
}

HRESULT IDirect3DTexture9::AddDirtyRect(const RECT*) {
  for (auto& level : levels_) {
    if (!level.memory.empty()) level.dirty = true;
  }
  return D3D_OK;
}

// Sends the whole level, whatever part was locked. The level must be in range, as it is not
// checked here.
void IDirect3DTexture9::upload(UINT level) {
  IDirect3DSurface9::Storage& storage = levels_[level];
  if (gl_texture_ == 0 || storage.memory.empty()) return;
  device()->renderer().upload(gl_texture_, format_, level, storage.desc.Width, storage.desc.Height,
                              storage.memory.data());
  storage.dirty = false;
}

unsigned IDirect3DTexture9::gl_texture() {
  for (UINT level = 0; level < levels_.size(); ++level) {
    // A level still locked stays dirty and goes out with the first call after its unlock.
    if (levels_[level].dirty && !levels_[level].locked) upload(level);
  }
  return gl_texture_;
}

}  // namespace nurax::platform
