// The Device's state caches, counted setters and drawing.
#include "d3d/device.h"
#include "d3d/exc_d3d.h"
#include "d3d/state_lists.h"
#include "d3d/surface.h"

namespace nurax::g::d3d {

using namespace platform;

namespace {

// An index outside a cache fails as Direct3D fails it.
void check_index(std::uint32_t index, std::size_t count) {
  // D3DERR_INVALIDCALL is not among the results check_res lets pass, so this raises and the array
  // access after the check is never reached with a bad index.
  if (index >= count) check_res(D3DERR_INVALIDCALL);
}

// Counts for the statistics: a strip of 10 primitives adds 10, a line list or point list adds 0.
std::uint32_t triangles_of(D3DPRIMITIVETYPE type, std::uint32_t primitive_count) {
  const bool triangles = type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
  return triangles ? primitive_count : 0;
}

}  // namespace

// The cache is written after the call, so a refused value leaves the last accepted one in place.
// On a lost device check_res passes and the value is still cached, ready for reapply_states. There
// is no early return for an unchanged value, and there must not be one: reapply_states sends the
// cached values through this setter.
void Device::set_render_state(D3DRENDERSTATETYPE state, std::uint32_t value) {
  check_index(state, render_state_count);
  check_res(m_device_p->SetRenderState(state, value));
  render_states_[state] = value;
  ++counters_.render_states;
}

void Device::set_texture_stage_state(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) {
  check_index(stage, max_stages);
  check_index(type, texture_stage_state_count);
  check_res(m_device_p->SetTextureStageState(stage, type, value));
  texture_stage_states_[stage][type] = value;
  ++counters_.texture_stage_states;
}

void Device::set_sampler_state(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) {
  check_index(sampler, max_stages);
  check_index(type, sampler_state_count);
  check_res(m_device_p->SetSamplerState(sampler, type, value));
  sampler_states_[sampler][type] = value;
  ++counters_.sampler_states;
}

// The cache keeps the bare pointer and takes no reference here, so a texture must outlive its
// entry or be replaced in it first; reapply_states passes the pointer to Direct3D again.
void Device::set_texture(std::uint32_t stage, IDirect3DBaseTexture9* texture) {
  check_index(stage, max_stages);
  check_res(m_device_p->SetTexture(stage, texture));
  textures_[stage] = texture;
  ++counters_.textures;
}

void Device::set_stream_source(std::uint32_t stream, IDirect3DVertexBuffer9* buffer, std::uint32_t stride,
                               std::uint32_t offset) {
  check_index(stream, max_streams);
  StreamSource& cached = streams_[stream];
  // An unchanged binding is skipped and not counted. This relies on the cache matching the device,
  // so whatever changes the streams behind it has to be followed by unbind_streams.
  if (cached.buffer == buffer && cached.stride == stride && cached.offset == offset) return;
  // Direct3D takes the offset before the stride, the reverse of this method's parameters.
  check_res(m_device_p->SetStreamSource(stream, buffer, offset, stride));
  cached = {buffer, stride, offset};
  ++counters_.stream_sources;
}

// The reference points into the cache, so a later set_stream_source on the same stream changes
// what the caller sees.
const Device::StreamSource& Device::stream_source_val(std::uint32_t stream) const {
  check_index(stream, max_streams);
  return streams_[stream];
}

void Device::set_fvf(std::uint32_t fvf) {
  check_res(m_device_p->SetFVF(fvf));
  fvf_ = fvf;
}

// The reference and software kinds report 0.0 whatever the caps say, as does a device without
// caps.
std::uint32_t Device::vertex_shader_version() const {
  if (device_kind_ == kind_ref || device_kind_ == kind_software_vp) return D3DVS_VERSION(0, 0);
  return device_caps_ != nullptr ? device_caps_->caps.VertexShaderVersion : D3DVS_VERSION(0, 0);
}

// On a mixed device, vertex processing is chosen per shader. The mode is switched first, then the
// states are sent again, and the shader is set last.
void Device::set_vertex_shader(IDirect3DVertexShader9* shader, std::uint32_t required_version) {
  if (device_kind_ == kind_mixed_vp) {
    // Both sides must use the D3DVS_VERSION encoding, which orders by major, then minor version.
    // Caps of 1.1 (0xFFFE0101) against a required 2.0 (0xFFFE0200) select software.
    const bool software = vertex_shader_version() < required_version;
    if ((m_device_p->GetSoftwareVertexProcessing() != FALSE) != software) {
      check_res(m_device_p->SetSoftwareVertexProcessing(software ? TRUE : FALSE));
      reapply_states();
    }
  }
  vertex_shader_ = shader;
  vertex_shader_version_ = required_version;
  check_res(m_device_p->SetVertexShader(shader));
}

void Device::set_pixel_shader(IDirect3DPixelShader9* shader, std::uint32_t value) {
  check_res(m_device_p->SetPixelShader(shader));
  pixel_shader_ = shader;
  pixel_shader_value_ = value;
}

void Device::set_scissor_rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  const RECT rect{left, top, right, bottom};
  if (rect == scissor_rect_) return;
  check_res(m_device_p->SetScissorRect(&rect));
  scissor_rect_ = rect;
}

void Device::set_viewport(const D3DVIEWPORT9& viewport) { check_res(m_device_p->SetViewport(&viewport)); }

void Device::get_viewport(D3DVIEWPORT9& viewport) { check_res(m_device_p->GetViewport(&viewport)); }

void Device::set_transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) {
  check_res(m_device_p->SetTransform(state, &matrix));
}

void Device::set_current_texture_palette(std::uint32_t slot) { check_res(m_device_p->SetCurrentTexturePalette(slot)); }

// Sends the cached values through the ordinary setters, so the counters rise as well. Only the
// states in the lists are sent, and the streams are not: they have to be set again before the next
// draw from a vertex buffer.
void Device::reapply_states() {
  for (std::uint32_t stage = 0; stage < stage_count(); ++stage) {
    for (const D3DTEXTURESTAGESTATETYPE type : texture_stage_state_list) {
      set_texture_stage_state(stage, type, texture_stage_states_[stage][type]);
    }
    for (const D3DSAMPLERSTATETYPE type : sampler_state_list) {
      set_sampler_state(stage, type, sampler_states_[stage][type]);
    }
  }
  for (std::uint32_t stage = 0; stage < stage_count(); ++stage) set_texture(stage, textures_[stage]);
  for (const D3DRENDERSTATETYPE state : render_state_list) set_render_state(state, render_states_[state]);
  unbind_streams();
}

void Device::draw_primitive(D3DPRIMITIVETYPE type, std::uint32_t start_vertex, std::uint32_t primitive_count) {
  check_res(m_device_p->DrawPrimitive(type, start_vertex, primitive_count));
  ++counters_.draw_calls;
  counters_.triangles += triangles_of(type, primitive_count);
}

void Device::draw_primitive_up(D3DPRIMITIVETYPE type, std::uint32_t primitive_count, const void* vertices,
                               std::uint32_t stride) {
  check_res(m_device_p->DrawPrimitiveUP(type, primitive_count, vertices, stride));
  ++counters_.draw_calls;
  counters_.triangles += triangles_of(type, primitive_count);
  // DrawPrimitiveUP leaves stream 0 without a buffer. Were the cache to keep the old binding, the
  // next set_stream_source with the same values would be skipped.
  unbind_streams();
}

// Without a depth surface, depth testing and writing are turned off too. A later call that brings
// a depth surface doesn't turn them on again; that is left to the caller.
void Device::set_render_target(IDirect3DSurface9* target, IDirect3DSurface9* depth_stencil) {
  check_res(m_device_p->SetRenderTarget(0, target));
  check_res(m_device_p->SetDepthStencilSurface(depth_stencil));
  if (depth_stencil != nullptr) return;
  // The cached value is tested first, which spares a device call and keeps the counter unchanged
  // when the state is already off.
  if (render_states_[D3DRS_ZENABLE] != 0) set_render_state(D3DRS_ZENABLE, 0);
  if (render_states_[D3DRS_ZWRITEENABLE] != 0) set_render_state(D3DRS_ZWRITEENABLE, 0);
}

void Device::set_render_target(Surface* target, Surface* depth_stencil) {
  set_render_target(target != nullptr ? target->d3d_surface() : nullptr,
                    depth_stencil != nullptr ? depth_stencil->d3d_surface() : nullptr);
}

boost::shared_ptr<Surface> Device::get_render_target(std::uint32_t index) {
  IDirect3DSurface9* surface = nullptr;
  m_device_p->GetRenderTarget(index, &surface);
  return boost::shared_ptr<Surface>(new Surface(surface, nullptr));
}

boost::shared_ptr<Surface> Device::get_depth_stencil_surface() {
  IDirect3DSurface9* surface = nullptr;
  m_device_p->GetDepthStencilSurface(&surface);
  return boost::shared_ptr<Surface>(new Surface(surface, nullptr));
}

}  // namespace nurax::g::d3d
