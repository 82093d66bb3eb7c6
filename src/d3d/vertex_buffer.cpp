/*
 * Records size, usage and pool in allocate and creates the Direct3D buffer in restore, which
 * set_stream and lock call before they use it. A released buffer is therefore rebuilt from the
 * recorded values on its next use, but without its earlier contents.
 */
#include "d3d/vertex_buffer.h"

#include "d3d/device.h"
#include "d3d/exc_d3d.h"

namespace nurax::g::d3d {

using namespace platform;

namespace {

constexpr std::uint32_t size_granule = 32;
constexpr DWORD write_position_locks = D3DLOCK_NOOVERWRITE | D3DLOCK_DISCARD;

}  // namespace

VertexBuffer::VertexBuffer(Device* device) : ResourceD3D(device) {}

IDirect3DVertexBuffer9* VertexBuffer::d3d_buffer() const {
  return static_cast<IDirect3DVertexBuffer9*>(d3d_resource());
}

void VertexBuffer::allocate(std::uint32_t size, std::uint32_t usage, D3DPOOL pool) {
  if (size > max_size) check_res(D3DERR_INVALIDCALL);
  // A size of 33 becomes (33 + 31) / 32 * 32 = 64. At max_size the sum is 0xFFFFFFFF, which just
  // fits in 32 bits.
  size_ = (size + size_granule - 1) / size_granule * size_granule;
  usage_ = usage;
  pool_ = pool;
  write_position_ = 0;
}

void VertexBuffer::restore() {
  if (d3d_resource() == nullptr) set_d3d_resource(device()->create_vertex_buffer(size_, usage_, 0, pool_));
}

void VertexBuffer::free_video_mem() {
  // Buffers in other pools are kept, since only default-pool resources block a device reset.
  if (d3d_resource() != nullptr && pool_ == D3DPOOL_DEFAULT) release_d3d_resource();
}

void VertexBuffer::set_stream(std::uint32_t, std::uint32_t stride, std::uint32_t offset) {
  restore();
  device()->set_stream_source(0, d3d_buffer(), stride, offset);
}

void* VertexBuffer::lock(std::uint32_t offset, std::uint32_t size, std::uint32_t flags) {
  restore();
  void* data = nullptr;
  check_res(d3d_buffer()->Lock(offset, size, &data, flags));
  ++lock_count_;
  if ((flags & write_position_locks) != 0) write_position_ = offset + size;
  return data;
}

void VertexBuffer::unlock() {
  check_res(d3d_buffer()->Unlock());
  --lock_count_;
}

}  // namespace nurax::g::d3d
