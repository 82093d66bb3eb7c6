/*
 * Runs the device's life and its surfaces. After construction, start prepares the window and the
 * renderer and builds the swap chain; Reset tears that chain down and builds it again. The Create
 * and copy calls check their arguments first, then make an object or pass the work to the
 * renderer. The device holds one reference on each swap-chain surface and another for each object
 * bound in state_, and Reset weighs these against what the program still holds. A simulated loss
 * runs through lost_: Present counts it down, TestCooperativeLevel moves it on, and a successful
 * Reset ends it.
 */
#include "platform/d3d9/device.h"

#include <cstdio>

#include "platform/d3d9/device_state.h"
#include "platform/d3d9/direct3d.h"
#include "platform/d3d9/formats.h"
#include "platform/d3d9/gl_renderer.h"
#include "platform/d3d9/texture_limits.h"
#include "platform/window/window.h"

namespace nurax::platform {
namespace {

// References held on an object besides the given number of the device's own.
ULONG outside_references(D3DObject* object, ULONG own) {
  if (object == nullptr) return 0;
  // AddRef returns the count with the new reference included, so one less is the count before the
  // call. A back buffer with 3 references, 2 of them the device's own, gives 3 - 2 = 1 held
  // outside.
  const ULONG count = object->AddRef() - 1;
  object->Release();
  // The counts are unsigned: without the test, a count below own would wrap to a huge number.
  return count > own ? count - own : 0;
}

// Puts value in the slot and moves the references along. The new one is taken before the old one
// is dropped, so that setting the object already there cannot delete it. A null value empties the
// slot.
template <typename T>
void replace_reference(T*& slot, T* value) {
  if (value != nullptr) value->AddRef();
  if (slot != nullptr) slot->Release();
  slot = value;
}

bool is_render_target(IDirect3DSurface9* surface) {
  return surface != nullptr && (surface->storage().desc.Usage & D3DUSAGE_RENDERTARGET) != 0;
}

}  // namespace

// Takes a reference on direct3d, given back as the destructor's last step. The renderer and the
// state are allocated here, before start, because the destructor uses both even when start has
// failed.
IDirect3DDevice9::IDirect3DDevice9(IDirect3D9* direct3d, HWND window, DWORD behaviour)
    : direct3d_(direct3d),
      window_(window),
      behaviour_(behaviour),
      renderer_(std::make_unique<GlRenderer>()),
      state_(std::make_unique<State>()) {
  direct3d_->AddRef();
}

IDirect3DDevice9::~IDirect3DDevice9() {
  // Bound objects hold references on this device: they are gone by now.
  release_swap_chain();
  // Not earlier: release_swap_chain still calls the renderer to take the back buffer from it.
  renderer_.reset();
  direct3d_->Release();
}

// The order counts. The window gets its mode before make_swap_chain reads the client area, and the
// renderer is created before it is given a back buffer. A failure undoes nothing here; the
// destructor releases what was made.
HRESULT IDirect3DDevice9::start(const D3DPRESENT_PARAMETERS& parameters) {
  if (sdl_window_of(window_) == nullptr) return D3DERR_INVALIDCALL;
  // Any interval but the immediate one turns vertical sync on, the default interval included.
  const bool vertical_sync = parameters.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
  if (!set_full_screen(window_, parameters.Windowed == FALSE)) return D3DERR_NOTAVAILABLE;
  if (!renderer_->create(window_, vertical_sync)) return D3DERR_NOTAVAILABLE;
  return make_swap_chain(parameters);
}

// Builds the surfaces from a copy of the parameters, with the gaps filled in. Width and height are
// filled one by one: width 0 and height 480 in a client area of 800 by 600 give 800 by 480. Both
// surface members must be null on entry, since they are overwritten without a Release.
HRESULT IDirect3DDevice9::make_swap_chain(const D3DPRESENT_PARAMETERS& parameters) {
  parameters_ = parameters;
  RECT client;
  GetClientRect(window_, &client);
  if (parameters_.BackBufferWidth == 0) parameters_.BackBufferWidth = static_cast<UINT>(client.right);
  if (parameters_.BackBufferHeight == 0) parameters_.BackBufferHeight = static_cast<UINT>(client.bottom);
  if (parameters_.BackBufferFormat == D3DFMT_UNKNOWN) parameters_.BackBufferFormat = D3DFMT_X8R8G8B8;
  // The size can still be 0 here, when the client area that should have supplied it is empty.
  if (parameters_.BackBufferWidth == 0 || parameters_.BackBufferHeight == 0 ||
      !gl_format_of(parameters_.BackBufferFormat).render_target) {
    return D3DERR_INVALIDCALL;
  }
  D3DSURFACE_DESC desc;
  desc.Format = parameters_.BackBufferFormat;
  desc.Usage = D3DUSAGE_RENDERTARGET;
  desc.Pool = D3DPOOL_DEFAULT;
  desc.Width = parameters_.BackBufferWidth;
  desc.Height = parameters_.BackBufferHeight;
  // The reference the surface is born with belongs to the device until release_swap_chain. As a
  // part of the device it is attached; a reference back to the device would keep both alive for
  // good.
  back_buffer_ = new IDirect3DSurface9(this, desc, false, true);
  if (parameters_.EnableAutoDepthStencil != FALSE) {
    // The descriptor is used again, so the depth surface takes its size and pool from the back
    // buffer.
    desc.Format = parameters_.AutoDepthStencilFormat;
    desc.Usage = D3DUSAGE_DEPTHSTENCIL;
    if (!gl_format_of(desc.Format).depth) return D3DERR_INVALIDCALL;
    auto_depth_ = new IDirect3DSurface9(this, desc, false, true);
  }
  renderer_->set_back_buffer(back_buffer_);
  // Comes last because it binds both surfaces and reads the back buffer's size without a null
  // test.
  reset_state();
  return D3D_OK;
}

// Lets go of everything bound and then of the device's own two surfaces. A surface that is also
// bound has two references of the device, one in the state and one in the member, and goes only
// when both are released. Null members are passed over, so a half-built chain can be released too.
void IDirect3DDevice9::release_swap_chain() {
  // The renderer gives up the back buffer first, before the releases below can delete it.
  renderer_->set_back_buffer(nullptr);
  State& s = changing_state();
  replace_reference(s.render_target, static_cast<IDirect3DSurface9*>(nullptr));
  replace_reference(s.depth, static_cast<IDirect3DSurface9*>(nullptr));
  for (auto*& texture : s.textures) replace_reference(texture, static_cast<IDirect3DBaseTexture9*>(nullptr));
  replace_reference(s.stream, static_cast<IDirect3DVertexBuffer9*>(nullptr));
  if (back_buffer_ != nullptr) back_buffer_->Release();
  if (auto_depth_ != nullptr) auto_depth_->Release();
  back_buffer_ = nullptr;
  auto_depth_ = nullptr;
}

// Tells whether the program still holds a swap-chain surface. The device's own share is 2 while
// the surface is bound in the state and 1 otherwise; anything above that is the program's. A depth
// surface that was never made counts as not in use.
bool IDirect3DDevice9::swap_chain_in_use() const {
  const ULONG back_buffer_own = state_->render_target == back_buffer_ ? 2 : 1;
  const ULONG depth_own = (auto_depth_ != nullptr && state_->depth == auto_depth_) ? 2 : 1;
  return outside_references(back_buffer_, back_buffer_own) != 0 || outside_references(auto_depth_, depth_own) != 0;
}

// Called from the constructor and destructor of each unattached resource. Other pools are not
// counted, because they may live through a Reset.
void IDirect3DDevice9::resource_created(D3DPOOL pool) {
  if (pool == D3DPOOL_DEFAULT) ++default_pool_resources_;
}

void IDirect3DDevice9::resource_destroyed(D3DPOOL pool) {
  if (pool == D3DPOOL_DEFAULT) --default_pool_resources_;
}

// With presents = 2, two calls of Present bring the count to 0, and TestCooperativeLevel answers
// D3DERR_DEVICELOST until then. Its next call answers D3DERR_DEVICENOTRESET, and Reset is accepted
// from there on. With 0 the first query already gets that far.
void IDirect3DDevice9::SimulateLostDevice(UINT presents) {
  lost_ = Lost::lost;
  lost_presents_ = presents;
}

// Asking also changes the state: this is the one place where lost becomes needs_reset. A program
// that never asks keeps getting D3DERR_DEVICELOST from Reset.
HRESULT IDirect3DDevice9::TestCooperativeLevel() {
  switch (lost_) {
    case Lost::no:
      return D3D_OK;
    case Lost::lost:
      if (lost_presents_ > 0) return D3DERR_DEVICELOST;
      lost_ = Lost::needs_reset;
      return D3DERR_DEVICENOTRESET;
    case Lost::needs_reset:
      break;
  }
  return D3DERR_DEVICENOTRESET;
}

// Works on a device that is not lost as well, for a change of size or mode. When it refuses
// because something is still held, the swap chain stays, but the textures and the stream are
// already unbound.
HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* parameters) {
  if (parameters == nullptr) return D3DERR_INVALIDCALL;
  if (lost_ == Lost::lost) return D3DERR_DEVICELOST;
  // Everything the device has bound goes; then nothing else may hold the
  // default pool or the swap chain, as the original system demands.
  for (auto*& texture : changing_state().textures) {
    // A texture kept alive by this binding alone is destroyed here, which lowers
    // default_pool_resources_ before it is tested below.
    replace_reference(texture, static_cast<IDirect3DBaseTexture9*>(nullptr));
  }
  replace_reference(state_->stream, static_cast<IDirect3DVertexBuffer9*>(nullptr));
  if (default_pool_resources_ > 0 || swap_chain_in_use()) {
    std::fprintf(stderr, "d3d9: Reset refused: %d default-pool resources and %s swap-chain surfaces are still held\n",
                 default_pool_resources_, swap_chain_in_use() ? "some" : "no");
    return D3DERR_INVALIDCALL;
  }
  // A failure after this point does not bring the old swap chain back.
  release_swap_chain();
  if (!set_full_screen(window_, parameters->Windowed == FALSE)) return D3DERR_NOTAVAILABLE;
  const HRESULT result = make_swap_chain(*parameters);
  if (FAILED(result)) return result;
  // Reached on full success only; after a failure a lost device still waits for its Reset.
  lost_ = Lost::no;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT* source, const RECT* destination, HWND, const void*) {
  if (lost_ != Lost::no) {
    // Stops at 0, so that further calls do not wrap the unsigned count.
    if (lost_ == Lost::lost && lost_presents_ > 0) --lost_presents_;
    return D3DERR_DEVICELOST;
  }
  // The scene must be closed by EndScene before it can be shown.
  if (in_scene_) return D3DERR_INVALIDCALL;
  renderer_->present(back_buffer_, source, destination);
  return D3D_OK;
}

// Scenes do not nest. The draw calls are refused outside one, and reset_state closes a scene left
// open.
HRESULT IDirect3DDevice9::BeginScene() {
  if (in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
  if (!in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = false;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) {
  if (caps == nullptr) return D3DERR_INVALIDCALL;
  *caps = device_caps();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDirect3D(IDirect3D9** direct3d) {
  if (direct3d == nullptr) return D3DERR_INVALIDCALL;
  direct3d_->AddRef();
  *direct3d = direct3d_;
  return D3D_OK;
}

// There is one chain with one back buffer, so both indices must be 0. The caller gets a reference
// of its own and must release it, or swap_chain_in_use makes the next Reset fail.
HRESULT IDirect3DDevice9::GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
  if (surface == nullptr || swap_chain != 0 || index != 0 || back_buffer_ == nullptr) return D3DERR_INVALIDCALL;
  back_buffer_->AddRef();
  *surface = back_buffer_;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (index != 0) return D3DERR_NOTFOUND;
  if (state_->render_target == nullptr) return D3DERR_NOTFOUND;
  state_->render_target->AddRef();
  *surface = state_->render_target;
  return D3D_OK;
}

// Null is refused, so the target can be replaced but not unbound. The scissor rectangle follows
// the new target along with the viewport: 256 by 128 gives {0, 0, 256, 128}. A smaller area must
// therefore be set after this call.
HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  if (index != 0 || !is_render_target(surface)) return D3DERR_INVALIDCALL;
  State& s = changing_state();
  replace_reference(s.render_target, surface);
  const D3DSURFACE_DESC& desc = surface->storage().desc;
  s.viewport = {0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
  s.scissor = {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = state_->depth;
  if (state_->depth == nullptr) return D3DERR_NOTFOUND;
  state_->depth->AddRef();
  return D3D_OK;
}

// Null is allowed and leaves drawing without a depth surface.
HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  if (surface != nullptr && !gl_format_of(surface->storage().desc.Format).depth) return D3DERR_INVALIDCALL;
  replace_reference(changing_state().depth, surface);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, void*) {
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const GlFormat f = gl_format_of(format);
  if (width == 0 || height == 0 || f.bytes_per_pixel == 0 || f.depth) return D3DERR_INVALIDCALL;
  // A render target must live in the default pool and have a format that can be rendered to.
  if ((usage & D3DUSAGE_RENDERTARGET) != 0 && (pool != D3DPOOL_DEFAULT || !f.render_target)) {
    return D3DERR_INVALIDCALL;
  }
  // Direct3D does not allow dynamic use together with the managed pool.
  if ((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) return D3DERR_INVALIDCALL;
  if (!texture_size_allowed(width, height, usage)) return D3DERR_INVALIDCALL;
  *texture = new IDirect3DTexture9(this, width, height, levels, usage, format, pool);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, void*) {
  if (buffer == nullptr || length == 0) return D3DERR_INVALIDCALL;
  *buffer = new IDirect3DVertexBuffer9(this, length, usage, fvf, pool);
  return D3D_OK;
}

// Unlike the two calls below, this one takes the pool from the caller. A surface made in system
// memory is what GetRenderTargetData can copy into.
HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** surface, void*) {
  if (surface == nullptr || width == 0 || height == 0) return D3DERR_INVALIDCALL;
  const GlFormat f = gl_format_of(format);
  if (f.bytes_per_pixel == 0 || f.depth || pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc;
  desc.Format = format;
  desc.Pool = pool;
  desc.Width = width;
  desc.Height = height;
  *surface = new IDirect3DSurface9(this, desc, true);
  return D3D_OK;
}

// The multisample, quality and lockable arguments are accepted but have no effect.
HRESULT IDirect3DDevice9::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD,
                                             BOOL, IDirect3DSurface9** surface, void*) {
  if (surface == nullptr || width == 0 || height == 0 || !gl_format_of(format).render_target) {
    return D3DERR_INVALIDCALL;
  }
  D3DSURFACE_DESC desc;
  desc.Format = format;
  desc.Usage = D3DUSAGE_RENDERTARGET;
  desc.Width = width;
  desc.Height = height;
  *surface = new IDirect3DSurface9(this, desc, false);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE,
                                                    DWORD, BOOL, IDirect3DSurface9** surface, void*) {
  if (surface == nullptr || width == 0 || height == 0 || !gl_format_of(format).depth) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc;
  desc.Format = format;
  desc.Usage = D3DUSAGE_DEPTHSTENCIL;
  desc.Width = width;
  desc.Height = height;
  *surface = new IDirect3DSurface9(this, desc, false);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) {
  auto* from = static_cast<IDirect3DTexture9*>(source);
  auto* to = static_cast<IDirect3DTexture9*>(destination);
  // The source may have more levels than the destination; the surplus is not read.
  if (from == nullptr || to == nullptr || from->pool() != D3DPOOL_SYSTEMMEM || to->pool() != D3DPOOL_DEFAULT ||
      from->format() != to->format() || from->GetLevelCount() < to->GetLevelCount()) {
    return D3DERR_INVALIDCALL;
  }
  for (UINT level = 0; level < to->GetLevelCount(); ++level) {
    const auto& src = from->level_storage(level);
    auto& dst = to->level_storage(level);
    if (src.desc.Width != dst.desc.Width || src.desc.Height != dst.desc.Height) return D3DERR_INVALIDCALL;
    // A destination that keeps its pixels in memory gets them refreshed too. The level is then no
    // longer dirty, since the upload below has already brought the OpenGL texture up to date.
    if (!dst.memory.empty()) dst.memory = src.memory;
    renderer_->upload(to->gl_texture(), to->format(), level, dst.desc.Width, dst.desc.Height, src.memory.data());
    dst.dirty = false;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* destination) {
  if (!is_render_target(render_target) || destination == nullptr) return D3DERR_INVALIDCALL;
  const auto& from = render_target->storage();
  auto& to = destination->storage();
  if (to.memory.empty() || to.desc.Pool != D3DPOOL_SYSTEMMEM || to.desc.Width != from.desc.Width ||
      to.desc.Height != from.desc.Height || to.desc.Format != from.desc.Format) {
    return D3DERR_INVALIDCALL;
  }
  // Tested after the arguments, so a wrong call is reported as such even on a lost device.
  if (lost_ != Lost::no) return D3DERR_DEVICELOST;
  renderer_->read(render_target, to.memory.data(), to.pitch);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* source, const RECT* source_rect,
                                      IDirect3DSurface9* destination, const RECT* destination_rect,
                                      D3DTEXTUREFILTERTYPE filter) {
  if (source == nullptr || !is_render_target(destination) || source->gl_texture() == 0) return D3DERR_INVALIDCALL;
  const auto whole = [](IDirect3DSurface9* s) {
    return RECT{0, 0, static_cast<LONG>(s->storage().desc.Width), static_cast<LONG>(s->storage().desc.Height)};
  };
  const RECT from = source_rect != nullptr ? *source_rect : whole(source);
  const RECT to = destination_rect != nullptr ? *destination_rect : whole(destination);
  const RECT source_area = whole(source);
  const RECT destination_area = whole(destination);
  // Right and bottom are exclusive: in an area of 640 by 480, a right edge of 640 fits and 641
  // does not. Empty and mirrored rectangles are refused.
  const auto inside = [](const RECT& r, const RECT& area) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom &&
           r.left < r.right && r.top < r.bottom;
  };
  if (!inside(from, source_area) || !inside(to, destination_area)) return D3DERR_INVALIDCALL;
  // A lost device reports success and copies nothing, as Clear and the draw calls do.
  if (lost_ != Lost::no) return D3D_OK;
  renderer_->blit(source, from, destination, to, filter == D3DTEXF_LINEAR);
  return D3D_OK;
}

}  // namespace nurax::platform
