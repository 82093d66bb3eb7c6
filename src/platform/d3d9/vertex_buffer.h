// Vertex buffers: the vertices are kept in memory and reach OpenGL when the
// buffer is unlocked.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d_object.h"

namespace nurax::platform {

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
 public:
  // A lock of size 0 takes the whole buffer; DISCARD gives fresh storage
  // (the previous contents may still be drawn), NOOVERWRITE promises not to
  // touch what was drawn already.
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc);

  // For the device.
  IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  ~IDirect3DVertexBuffer9() override;
  const std::uint8_t* data() const { return memory_.data(); }
  UINT size() const { return static_cast<UINT>(memory_.size()); }
  unsigned gl_buffer() const { return gl_buffer_; }

 private:
  D3DVERTEXBUFFER_DESC desc_;
  std::vector<std::uint8_t> memory_;
  bool locked_ = false;
  bool discard_ = false;
  UINT lock_offset_ = 0;
  UINT lock_size_ = 0;
  unsigned gl_buffer_ = 0;
};

// Shaders are never created by this program; the types exist for the calls
// that pass none.
class IDirect3DVertexShader9 : public D3DObject {};
class IDirect3DPixelShader9 : public D3DObject {};

}  // namespace nurax::platform
