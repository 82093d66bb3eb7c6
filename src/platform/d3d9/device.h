// The Direct3D 9 device over OpenGL 3.3 core in an SDL window: the fixed
// function pipeline (two vertex formats, texture stages, blending, alpha
// test, exponential fog, scissor, viewport, texture transforms), textures,
// render targets, copies between surfaces, present and device loss.
//
// Rendering keeps Direct3D's row order and pixel centres: a pre-transformed
// vertex at (x - 0.5, y - 0.5) lies on the top-left corner of pixel (x, y),
// and row 0 of every surface is its top row. OpenGL never loses a device;
// SimulateLostDevice makes Present report a lost device for tests of the
// recovery paths.
#pragma once

#include <memory>

#include "platform/d3d9/d3d_object.h"
#include "platform/d3d9/texture.h"
#include "platform/d3d9/vertex_buffer.h"

namespace nurax::platform {

class IDirect3D9;
class GlRenderer;

class IDirect3DDevice9 : public D3DObject {
 public:
  HRESULT TestCooperativeLevel();
  // Needs every default-pool resource and every reference to the back
  // buffer and depth surface released; gives every state its default again.
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters);
  HRESULT Present(const RECT* source, const RECT* destination, HWND override_window, const void* dirty_region);
  HRESULT BeginScene();
  HRESULT EndScene();
  // Clears within the viewport (and the scissor rectangle when enabled).
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);

  HRESULT GetDeviceCaps(D3DCAPS9* caps);
  HRESULT GetDirect3D(IDirect3D9** direct3d);
  HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);
  // Also sets the viewport to the whole target, as on the original system.
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface);
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface);

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, void* shared);
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                             void* shared);
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, void* shared);
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample, DWORD quality,
                             BOOL lockable, IDirect3DSurface9** surface, void* shared);
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                                    DWORD quality, BOOL discard, IDirect3DSurface9** surface, void* shared);
  // System-memory texture into a default-pool one, every level.
  HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination);
  // A render target's pixels into a system-memory surface of its size and format.
  HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* destination);
  // Between render-target surfaces (textures' level 0 and standalone ones).
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* destination,
                      const RECT* destination_rect, D3DTEXTUREFILTERTYPE filter);

  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value);
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture);
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture);
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
  HRESULT SetFVF(DWORD fvf);
  HRESULT GetFVF(DWORD* fvf);
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader);
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader);
  BOOL GetSoftwareVertexProcessing();
  HRESULT SetSoftwareVertexProcessing(BOOL software);
  HRESULT SetScissorRect(const RECT* rect);
  HRESULT GetScissorRect(RECT* rect);
  HRESULT SetViewport(const D3DVIEWPORT9* viewport);
  HRESULT GetViewport(D3DVIEWPORT9* viewport);
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
  // Palettes are kept; palettised textures are not offered, so none is drawn with.
  HRESULT SetPaletteEntries(UINT palette, const PALETTEENTRY* entries);
  HRESULT SetCurrentTexturePalette(UINT palette);

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count);
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices, UINT stride);

  // Test hook: the next `presents` calls of Present report a lost device
  // while TestCooperativeLevel says it is still lost; then it asks for a Reset.
  void SimulateLostDevice(UINT presents);

  // For the resources of this device.
  GlRenderer& renderer() { return *renderer_; }
  void resource_created(D3DPOOL pool);
  void resource_destroyed(D3DPOOL pool);
  bool lost() const { return lost_ != Lost::no; }

  // Made by IDirect3D9::CreateDevice.
  IDirect3DDevice9(IDirect3D9* direct3d, HWND window, DWORD behaviour);
  ~IDirect3DDevice9() override;
  HRESULT start(const D3DPRESENT_PARAMETERS& parameters);

  struct State;

 private:
  HRESULT make_swap_chain(const D3DPRESENT_PARAMETERS& parameters);
  void release_swap_chain();
  bool swap_chain_in_use() const;
  void reset_state();
  // The state, for a call that changes its draw inputs.
  State& changing_state();

  IDirect3D9* direct3d_;
  HWND window_;
  DWORD behaviour_;
  D3DPRESENT_PARAMETERS parameters_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<State> state_;
  IDirect3DSurface9* back_buffer_ = nullptr;
  IDirect3DSurface9* auto_depth_ = nullptr;
  int default_pool_resources_ = 0;
  enum class Lost { no, lost, needs_reset } lost_ = Lost::no;
  UINT lost_presents_ = 0;
  bool in_scene_ = false;
  bool software_processing_ = false;
};

}  // namespace nurax::platform
