// Gathers the vertices of one primitive type into the device's shared
// dynamic vertex buffer and draws each batch with one call; and the scoped
// restorer of one render state.
#pragma once

#include <climits>
#include <cstdint>

#include "d3d/device.h"
#include "d3d/vertex_buffer.h"

namespace nurax::g::d3d {

// The caller writes vertices at data() + count, adds them to count and,
// before writing, checks the room: when they would not fit it unlocks,
// flushes and locks the next batch (it may raise the room first, up to
// max_room()). Room, count and start vertex stay below 65536.
template <class Vertex>
class BatchRenderer {
 public:
  static constexpr std::uint32_t stride = sizeof(Vertex);
  // The room of a batch whose vertices would not fit 16 bits.
  static constexpr std::uint16_t large_room = 60000;

  BatchRenderer() = default;
  BatchRenderer(const BatchRenderer&) = delete;
  BatchRenderer& operator=(const BatchRenderer&) = delete;
  virtual ~BatchRenderer() {
    if (!begun) return;
    unlock();
    if (count != 0) flush();
    begun = false;
  }

  // Once per batcher: room for `primitives` triangles.
  void begin(Device* target, int primitives, platform::D3DPRIMITIVETYPE type = platform::D3DPT_TRIANGLELIST) {
    if (begun) return;
    device = target;
    primitive_type = static_cast<std::int32_t>(type);
    const std::int64_t wanted = 3 * static_cast<std::int64_t>(primitives > 0 ? primitives : 1);
    room = wanted > 65534 ? large_room : static_cast<std::uint16_t>(wanted);
    vertex_buffer = device->get_dynamic_vertex_buffer(Vertex::fvf, stride, room, 0);
    if (device->fvf_val() != Vertex::fvf) device->set_fvf(Vertex::fvf);
    vertex_buffer->set_stream(0, stride, 0);
    start_vertex = 0;
    lock_next();
    begun = true;
  }

  // The largest room the buffer takes in one lock.
  std::uint16_t max_room() const {
    const std::uint32_t fits = vertex_buffer->size() / stride;
    return static_cast<std::uint16_t>(fits < large_room ? fits - fits % 3 : large_room);
  }

  void lock_next() {
    const std::uint32_t p = vertex_buffer->write_position();
    const std::uint32_t next = p / stride * stride + stride;
    const std::uint32_t bytes = std::uint32_t{room} * stride;
    const std::uint32_t first = p / stride + 1;
    // A batch that would start past the 16-bit vertex range takes the
    // buffer from its start again.
    if (std::uint64_t{vertex_buffer->size()} < std::uint64_t{next} + bytes || first > 65535) {
      data = vertex_buffer->lock(0, bytes, platform::D3DLOCK_DISCARD);
      lock_offset = 0;
      start_vertex = 0;
    } else {
      data = vertex_buffer->lock(next, bytes, platform::D3DLOCK_NOOVERWRITE);
      lock_offset = static_cast<std::int32_t>(next);
      start_vertex = static_cast<std::uint16_t>(first);
    }
    count = 0;
  }

  void flush() {
    std::uint32_t primitives = 0;
    switch (primitive_type) {
      case platform::D3DPT_LINELIST:
        primitives = count / 2u;
        break;
      case platform::D3DPT_TRIANGLELIST:
        primitives = count / 3u;
        break;
      default:
        primitives = count > 2 ? count - 2u : 0u;
        break;
    }
    // The device refuses an empty draw.
    if (primitives == 0) return;
    if (vertex_buffer->d3d_buffer() != device->stream_source_val(0).buffer) vertex_buffer->set_stream(0, stride, 0);
    device->draw_primitive(static_cast<platform::D3DPRIMITIVETYPE>(primitive_type), start_vertex, primitives);
  }

  void unlock() { vertex_buffer->unlock(); }

  Vertex* vertices() { return static_cast<Vertex*>(data); }

  Device* device = nullptr;
  std::uint16_t room = 0;
  std::uint16_t start_vertex = 0;
  std::int32_t lock_offset = 0;
  std::uint16_t count = 0;
  std::int32_t primitive_type = INT_MAX;
  bool begun = false;
  VertexBuffer* vertex_buffer = nullptr;
  void* data = nullptr;
};

}  // namespace nurax::g::d3d
