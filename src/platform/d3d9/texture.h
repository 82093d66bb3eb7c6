// Textures and surfaces. Lockable textures (managed, system-memory and
// dynamic ones) keep each level in memory and reach OpenGL when they are
// next drawn with; render targets live in OpenGL only and are read back
// with GetRenderTargetData. Pixels are held in Direct3D's row order (top
// row first) in memory and in OpenGL alike.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9/d3d_object.h"

namespace nurax::platform {

class IDirect3DTexture9;

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
 public:
  virtual DWORD GetLevelCount() = 0;

 protected:
  using IDirect3DResource9::IDirect3DResource9;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
 public:
  // A level surface counts its references on its texture.
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetDesc(D3DSURFACE_DESC* desc);
  // Only surfaces with memory lock (texture levels of lockable textures and
  // system-memory surfaces); render targets give D3DERR_INVALIDCALL.
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect();

  // For the device.
  struct Storage;
  Storage& storage() const { return *storage_; }
  IDirect3DTexture9* container() const { return container_; }
  UINT level() const { return level_; }
  // The surface's OpenGL colour texture, depth buffer and framebuffer.
  unsigned gl_texture() const;
  unsigned gl_renderbuffer() const;
  unsigned& gl_framebuffer();

  // A standalone surface (back buffer, render target, depth, offscreen
  // plain); the swap chain's are attached to the device.
  IDirect3DSurface9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc, bool with_memory, bool swap_chain = false);
  // The level surface of a texture (made by the texture).
  IDirect3DSurface9(IDirect3DTexture9* container, UINT level);
  ~IDirect3DSurface9() override;

 private:
  IDirect3DTexture9* container_ = nullptr;
  UINT level_ = 0;
  std::unique_ptr<Storage> own_;  // standalone surfaces only
  Storage* storage_ = nullptr;
  unsigned framebuffer_ = 0;
};

// One level's (or one standalone surface's) pixels and OpenGL objects.
struct IDirect3DSurface9::Storage {
  D3DSURFACE_DESC desc;
  UINT pitch = 0;
  std::vector<std::uint8_t> memory;  // empty: the pixels live in OpenGL only
  bool dirty = false;                // memory newer than OpenGL
  bool locked = false;
  unsigned gl_texture = 0;       // standalone colour surfaces
  unsigned gl_renderbuffer = 0;  // depth surfaces
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
 public:
  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect(UINT level);
  // Every level counts as changed (the memory reaches OpenGL at the next draw).
  HRESULT AddDirtyRect(const RECT* rect);

  // For the device.
  IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                    D3DPOOL pool);
  ~IDirect3DTexture9() override;
  DWORD usage() const { return usage_; }
  D3DFORMAT format() const { return format_; }
  bool lockable() const { return lockable_; }
  IDirect3DSurface9::Storage& level_storage(UINT level) { return levels_[level]; }
  // The OpenGL texture with every changed level sent; 0 when it cannot be made.
  unsigned gl_texture();
  // Sends a level's memory to OpenGL now.
  void upload(UINT level);

 private:
  DWORD usage_;
  D3DFORMAT format_;
  bool lockable_;
  std::vector<IDirect3DSurface9::Storage> levels_;
  std::vector<std::unique_ptr<IDirect3DSurface9>> surfaces_;  // made on request
  unsigned gl_texture_ = 0;
};

}  // namespace nurax::platform
