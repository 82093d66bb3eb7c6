/*
 * Checks each clear or draw against the device's state and passes it to the renderer.
 * DrawPrimitive reads from the buffer bound by SetStreamSource, DrawPrimitiveUP from the caller's
 * memory; both need an open scene and a valid layout from SetFVF. On a lost device a correct call
 * succeeds without drawing.
 */
#include "platform/d3d9/device.h"
#include "platform/d3d9/device_state.h"
#include "platform/d3d9/gl_renderer.h"
#include "platform/d3d9/vertex_layout.h"

namespace nurax::platform {

HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                DWORD stencil) {
  if (count != 0 && rects == nullptr) return D3DERR_INVALIDCALL;
  if (lost_ != Lost::no) return D3D_OK;  // a lost device draws nothing, quietly
  renderer_->clear(*state_, count, rects, flags, color, z, stencil);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) {
  const VertexLayout& layout = state_->layout;
  if (!in_scene_ || !layout.valid || state_->stream == nullptr || primitive_count == 0) return D3DERR_INVALIDCALL;
  // A stream stride of 0 stands for the layout's own.
  const UINT stride = state_->stream_stride != 0 ? state_->stream_stride : layout.stride;
  const UINT vertices = vertex_count(type, primitive_count);
  // Reckoned in 64 bits, so a large start_vertex cannot wrap around the test below. Offset 100,
  // start 4 and stride 20 give 180; 3 vertices then need a buffer of 240 bytes.
  const std::uint64_t first = state_->stream_offset + static_cast<std::uint64_t>(start_vertex) * stride;
  // Every vertex drawn must lie inside the buffer.
  if (stride < layout.stride || first + static_cast<std::uint64_t>(vertices) * stride > state_->stream->size()) {
    return D3DERR_INVALIDCALL;
  }
  if (lost_ != Lost::no) return D3D_OK;
  renderer_->draw(*state_, layout, type, vertices, state_->stream->gl_buffer(), static_cast<UINT>(first), nullptr,
                  stride);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices,
                                          UINT stride) {
  const VertexLayout& layout = state_->layout;
  if (!in_scene_ || !layout.valid || vertices == nullptr || stride < layout.stride || primitive_count == 0) {
    return D3DERR_INVALIDCALL;
  }
  // As on the original system, drawing from memory unbinds stream 0.
  if (state_->stream != nullptr) {
    // The version need not rise, as the stream is not among the DrawInputs.
    state_->stream->Release();
    state_->stream = nullptr;
  }
  state_->stream_offset = state_->stream_stride = 0;
  if (lost_ != Lost::no) return D3D_OK;
  renderer_->draw(*state_, layout, type, vertex_count(type, primitive_count), 0, 0, vertices, stride);
  return D3D_OK;
}

}  // namespace nurax::platform
