/*
 * Stores what the program sets and hands it back. Render, stage and sampler states sit in arrays
 * indexed by Direct3D's own constants, and the array sizes serve as the limits. Setters of draw
 * inputs write through changing_state, which raises the version; stream, vertex format and
 * palettes are not draw inputs and are written directly. Slots holding objects own one reference
 * each. make_swap_chain calls reset_state once the surfaces exist, to load the defaults and bind
 * them.
 */
#include <cstring>

#include "platform/d3d9/device.h"
#include "platform/d3d9/device_state.h"

namespace nurax::platform {
namespace {

// Render states are DWORDs, so a float state holds the float's bit pattern: 1.0f is kept as
// 0x3F800000, not as 1. Copying the bytes avoids reading a float through a pointer of another
// type, which C++ leaves undefined.
DWORD bits_of(float value) {
  DWORD bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Takes the new reference before dropping the old one, so setting the object that is already in
// the slot does not delete it.
template <typename T>
void replace_state_reference(T*& slot, T* value) {
  if (value != nullptr) value->AddRef();
  if (slot != nullptr) slot->Release();
  slot = value;
}

}  // namespace

// Writes the diagonal alone; the other twelve elements must come as zeros from D3DMATRIX itself.
D3DMATRIX identity_matrix() {
  D3DMATRIX m;
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// Every state back to the original system's defaults (as after a reset),
// with the swap chain as the target.
IDirect3DDevice9::State& IDirect3DDevice9::changing_state() {
  // Rises even if the caller then writes the same value. That is harmless, while a change without
  // a rise would make two different sets of inputs pass as equal.
  ++state_->version;
  return *state_;
}

// Needs back_buffer_, whose size becomes the viewport and the scissor rectangle. It goes through
// changing_state once, as the version need rise only once for all the writes below.
void IDirect3DDevice9::reset_state() {
  State& s = changing_state();
  s.render.fill(0);
  auto& r = s.render;
  // Depth testing starts on only if the swap chain came with a depth surface.
  r[D3DRS_ZENABLE] = auto_depth_ != nullptr ? D3DZB_TRUE : D3DZB_FALSE;
  r[D3DRS_FILLMODE] = D3DFILL_SOLID;
  r[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  r[D3DRS_ZWRITEENABLE] = TRUE;
  r[D3DRS_LASTPIXEL] = TRUE;
  r[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  r[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  r[D3DRS_CULLMODE] = D3DCULL_CCW;
  r[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  r[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  r[D3DRS_FOGEND] = bits_of(1.0f);
  r[D3DRS_FOGDENSITY] = bits_of(1.0f);
  r[D3DRS_STENCILFAIL] = r[D3DRS_STENCILZFAIL] = r[D3DRS_STENCILPASS] = 1;  // keep
  r[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
  r[D3DRS_STENCILMASK] = r[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
  r[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
  r[D3DRS_CLIPPING] = TRUE;
  r[D3DRS_LIGHTING] = TRUE;
  r[D3DRS_COLORVERTEX] = TRUE;
  r[D3DRS_LOCALVIEWER] = TRUE;
  r[D3DRS_DIFFUSEMATERIALSOURCE] = 1;
  r[D3DRS_SPECULARMATERIALSOURCE] = 2;
  r[D3DRS_POINTSIZE] = bits_of(1.0f);
  r[D3DRS_POINTSIZE_MIN] = bits_of(1.0f);
  r[D3DRS_POINTSCALE_A] = bits_of(1.0f);
  r[D3DRS_POINTSIZE_MAX] = bits_of(64.0f);
  r[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
  r[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
  r[D3DRS_COLORWRITEENABLE] = r[D3DRS_COLORWRITEENABLE1] = r[D3DRS_COLORWRITEENABLE2] = r[D3DRS_COLORWRITEENABLE3] =
      0xF;
  r[D3DRS_BLENDOP] = r[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
  r[D3DRS_CCW_STENCILFAIL] = r[D3DRS_CCW_STENCILZFAIL] = r[D3DRS_CCW_STENCILPASS] = 1;
  r[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
  r[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
  r[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  r[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  for (DWORD stage = 0; stage < stages; ++stage) {
    auto& t = s.stage[stage];
    t.fill(0);
    // Stage 0 alone is active, multiplying the texture with the current colour, which at the first
    // stage is the diffuse one. The first disabled stage ends the chain, so textures on later
    // stages have no effect until their operations are set.
    t[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage starts with the texture coordinates of its own number.
    t[D3DTSS_TEXCOORDINDEX] = stage;
    t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    auto& sampler = s.sampler[stage];
    sampler.fill(0);
    sampler[D3DSAMP_ADDRESSU] = sampler[D3DSAMP_ADDRESSV] = sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    sampler[D3DSAMP_MAGFILTER] = sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    sampler[D3DSAMP_MAXANISOTROPY] = 1;
    s.texture_matrix[stage] = identity_matrix();
    replace_state_reference(s.textures[stage], static_cast<IDirect3DBaseTexture9*>(nullptr));
  }
  replace_state_reference(s.stream, static_cast<IDirect3DVertexBuffer9*>(nullptr));
  s.stream_offset = s.stream_stride = 0;
  // The format and its layout are reset as a pair: SetFVF returns early on an unchanged number and
  // would not repair a layout that disagreed with it.
  s.fvf = 0;
  s.layout = VertexLayout{};
  s.world = s.view = s.projection = identity_matrix();
  // These are references on top of those in back_buffer_ and auto_depth_, which is why
  // swap_chain_in_use allows 2 for a bound surface. Without an automatic depth surface the depth
  // slot ends up null.
  replace_state_reference(s.render_target, back_buffer_);
  replace_state_reference(s.depth, auto_depth_);
  const D3DSURFACE_DESC& desc = back_buffer_->storage().desc;
  s.viewport = {0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
  s.scissor = {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
  s.current_palette = 0;
  in_scene_ = false;
}

// Checks the index but not the value: any value is kept and read back as it was set, whether or
// not the renderer makes use of it. The array has 256 entries, so 255 is the last state accepted.
HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (state >= state_->render.size()) return D3DERR_INVALIDCALL;
  changing_state().render[state] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (state >= state_->render.size() || value == nullptr) return D3DERR_INVALIDCALL;
  *value = state_->render[state];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  // A stage has 33 entries, so type 32 is the last one accepted.
  if (stage >= stages || type >= state_->stage[0].size()) return D3DERR_INVALIDCALL;
  changing_state().stage[stage][type] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (stage >= stages || type >= state_->stage[0].size() || value == nullptr) return D3DERR_INVALIDCALL;
  *value = state_->stage[stage][type];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  // There is one sampler per texture stage, so the limit on stages serves here too.
  if (sampler >= stages || type >= state_->sampler[0].size()) return D3DERR_INVALIDCALL;
  changing_state().sampler[sampler][type] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  if (sampler >= stages || type >= state_->sampler[0].size() || value == nullptr) return D3DERR_INVALIDCALL;
  *value = state_->sampler[sampler][type];
  return D3D_OK;
}

// The slot's reference keeps the texture alive after the program has released its own. Null
// empties the stage.
HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  if (stage >= stages) return D3DERR_INVALIDCALL;
  replace_state_reference(changing_state().textures[stage], texture);
  return D3D_OK;
}

// An empty stage is no error: the caller gets null and D3D_OK. Otherwise it gets a reference that
// it must release.
HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  if (stage >= stages || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = state_->textures[stage];
  if (*texture != nullptr) (*texture)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  if (stream != 0) return buffer == nullptr ? D3D_OK : D3DERR_INVALIDCALL;  // one stream is offered
  // Offset and stride are taken unchecked here; DrawPrimitive tests them against the layout and
  // the buffer's size, since either may change before the draw.
  replace_state_reference(state_->stream, buffer);
  state_->stream_offset = offset;
  state_->stream_stride = stride;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
  // Programs often set the same format before each draw; this saves working out the layout again.
  if (fvf == state_->fvf) return D3D_OK;
  state_->fvf = fvf;
  state_->layout = vertex_layout_of(fvf);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf) {
  if (fvf == nullptr) return D3DERR_INVALIDCALL;
  *fvf = state_->fvf;
  return D3D_OK;
}

// Null selects the fixed function pipeline, the only one offered, so it succeeds with nothing to
// do. SetPixelShader answers in the same way.
HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* shader) {
  return shader == nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* shader) {
  return shader == nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

BOOL IDirect3DDevice9::GetSoftwareVertexProcessing() { return software_processing_ ? TRUE : FALSE; }

HRESULT IDirect3DDevice9::SetSoftwareVertexProcessing(BOOL software) {
  // Switching is for devices created with mixed vertex processing; on others the call fails and
  // the setting stays.
  if ((behaviour_ & D3DCREATE_MIXED_VERTEXPROCESSING) == 0) return D3DERR_INVALIDCALL;
  software_processing_ = software != FALSE;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetScissorRect(const RECT* rect) {
  if (rect == nullptr) return D3DERR_INVALIDCALL;
  changing_state().scissor = *rect;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* rect) {
  if (rect == nullptr) return D3DERR_INVALIDCALL;
  *rect = state_->scissor;
  return D3D_OK;
}

// Measured against the target bound now, so it belongs after SetRenderTarget, which would
// overwrite it. On a target 640 wide, X = 320 with Width = 320 just fits and Width = 321 is
// refused.
HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport) {
  if (viewport == nullptr || state_->render_target == nullptr) return D3DERR_INVALIDCALL;
  const D3DSURFACE_DESC& target = state_->render_target->storage().desc;
  if (viewport->X + viewport->Width > target.Width || viewport->Y + viewport->Height > target.Height ||
      viewport->Width == 0 || viewport->Height == 0) {
    return D3DERR_INVALIDCALL;
  }
  changing_state().viewport = *viewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport) {
  if (viewport == nullptr) return D3DERR_INVALIDCALL;
  *viewport = state_->viewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  State& s = changing_state();
  if (state == D3DTS_WORLD) {
    s.world = *matrix;
  } else if (state == D3DTS_VIEW) {
    s.view = *matrix;
  } else if (state == D3DTS_PROJECTION) {
    s.projection = *matrix;
  } else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
    // The eight texture transforms have consecutive numbers, so the difference is the stage:
    // D3DTS_TEXTURE3 goes to entry 3.
    s.texture_matrix[state - D3DTS_TEXTURE0] = *matrix;
  } else {
    return D3DERR_INVALIDCALL;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  if (state == D3DTS_WORLD) {
    *matrix = state_->world;
  } else if (state == D3DTS_VIEW) {
    *matrix = state_->view;
  } else if (state == D3DTS_PROJECTION) {
    *matrix = state_->projection;
  } else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
    *matrix = state_->texture_matrix[state - D3DTS_TEXTURE0];
  } else {
    return D3DERR_INVALIDCALL;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetPaletteEntries(UINT palette, const PALETTEENTRY* entries) {
  if (entries == nullptr || palette > 0xFFFF) return D3DERR_INVALIDCALL;
  // Reads 256 entries, so the caller must supply that many. Indexing the map creates the palette
  // on first use, and later calls overwrite it.
  std::memcpy(state_->palettes[palette].data(), entries, sizeof(PALETTEENTRY) * 256);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetCurrentTexturePalette(UINT palette) {
  // Only a palette already filled by SetPaletteEntries can be chosen.
  if (state_->palettes.count(palette) == 0) return D3DERR_INVALIDCALL;
  state_->current_palette = palette;
  return D3D_OK;
}

}  // namespace nurax::platform
