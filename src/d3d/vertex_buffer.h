// A vertex buffer with a write position, as the device's pool of dynamic
// buffers hands them to the batch renderers. Its Direct3D buffer is made on
// first use and, in the default pool, given up before a device reset.
#pragma once

#include <cstdint>

#include "d3d/resource.h"
#include "platform/d3d9/vertex_buffer.h"

namespace nurax::g::d3d {

class VertexBuffer : public ResourceD3D {
 public:
  // The largest size allocate takes (it rounds up to a multiple of 32).
  static constexpr std::uint32_t max_size = 0xFFFFFFE0u;

  explicit VertexBuffer(Device* device);

  // The size raised to a multiple of 32; the Direct3D buffer is made by the
  // next restore.
  void allocate(std::uint32_t size, std::uint32_t usage, platform::D3DPOOL pool);
  void restore() override;
  void free_video_mem() override;

  // Binds the buffer to stream 0 (the stream argument is not consulted).
  void set_stream(std::uint32_t stream, std::uint32_t stride, std::uint32_t offset);
  // With D3DLOCK_NOOVERWRITE or D3DLOCK_DISCARD the write position moves
  // past the locked bytes.
  void* lock(std::uint32_t offset, std::uint32_t size, std::uint32_t flags);
  void unlock();
  // The next frame's first lock discards.
  void seek_end() { write_position_ = size_; }

  std::uint32_t size() const { return size_; }
  std::int32_t lock_count() const { return lock_count_; }
  std::uint32_t write_position() const { return write_position_; }
  std::uint32_t usage() const { return usage_; }
  platform::D3DPOOL pool() const { return pool_; }
  // Null until the first restore.
  platform::IDirect3DVertexBuffer9* d3d_buffer() const;

 private:
  std::uint32_t write_position_ = 0;
  std::uint32_t usage_ = 0;
  platform::D3DPOOL pool_ = platform::D3DPOOL_DEFAULT;
  std::uint32_t size_ = 0;
  std::int32_t lock_count_ = 0;
};

}  // namespace nurax::g::d3d
