// The Device's bookkeeping: the resources living on it, the dynamic vertex
// buffer pool, the palette slots and the video-memory release callback.
#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <vector>

#include "d3d/device.h"

namespace nurax::g::d3d {

struct Device::Impl {
  // In creation order; not owned.
  std::vector<Resource*> resources;
  std::vector<boost::shared_ptr<VertexBuffer>> dynamic_vertex_buffers;
  // Slot n is in use while its flag is set; its block stays allocated after
  // the slot is freed, until Device::free.
  std::vector<bool> palette_slots;
  std::vector<std::unique_ptr<PaletteEntries>> palettes;
  std::function<void()> release_video_mem;
  // Its expiry tells resources that the device is gone.
  std::shared_ptr<const int> alive = std::make_shared<const int>(0);
};

}  // namespace nurax::g::d3d
