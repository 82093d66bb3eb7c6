/*
 * Keeps a buffer's vertices in memory and copies the locked range to an OpenGL buffer on unlock.
 * Lock records the range and the discard choice, and Unlock works from those records, so only one
 * lock can be open at a time.
 */
#include "platform/d3d9/vertex_buffer.h"

#include <algorithm>

#include "platform/d3d9/device.h"
#include "platform/d3d9/gl_renderer.h"

namespace nurax::platform {

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf,
                                               D3DPOOL pool)
    : IDirect3DResource9(device, pool), memory_(length) {
  desc_.Usage = usage;
  desc_.Pool = pool;
  desc_.Size = length;
  desc_.FVF = fvf;
  gl_buffer_ = device->renderer().create_buffer(length);
}

IDirect3DVertexBuffer9::~IDirect3DVertexBuffer9() { device()->renderer().delete_buffer(gl_buffer_); }

HRESULT IDirect3DVertexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (data == nullptr || locked_ || offset > memory_.size()) return D3DERR_INVALIDCALL;
  // The offset is at most the buffer's size by now, so the subtractions cannot wrap. Size 0 takes
  // what follows the offset: 64 into 256 bytes gives 192.
  if (size == 0) size = static_cast<UINT>(memory_.size()) - offset;
  if (size > memory_.size() - offset) return D3DERR_INVALIDCALL;
  locked_ = true;
  // DISCARD counts only on buffers made as dynamic.
  discard_ = (flags & D3DLOCK_DISCARD) != 0 && (desc_.Usage & D3DUSAGE_DYNAMIC) != 0;
  lock_offset_ = offset;
  // A read-only lock records size 0, which makes Unlock skip the upload unless discard_ is set.
  lock_size_ = (flags & D3DLOCK_READONLY) != 0 ? 0 : size;
  *data = memory_.data() + offset;
  return D3D_OK;
}

HRESULT IDirect3DVertexBuffer9::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  if (lock_size_ != 0 || discard_) {
    device()->renderer().upload_buffer(gl_buffer_, lock_offset_, lock_size_, memory_.data(), discard_,
                                       static_cast<UINT>(memory_.size()));
  }
  return D3D_OK;
}

HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

}  // namespace nurax::platform
