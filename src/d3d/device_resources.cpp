// What lives on the Device: textures and vertex buffers, the dynamic
// vertex-buffer pool, the resource list, palettes and texture formats.
#include <algorithm>

#include "d3d/d3d_log.h"
#include "d3d/device.h"
#include "d3d/device_impl.h"
#include "d3d/exc_d3d.h"
#include "d3d/formats.h"
#include "d3d/texture_size.h"
#include "d3d/vertex_buffer.h"
#include "foundation/exception.h"

namespace nurax::g::d3d {

using namespace platform;

namespace {

// A pooled buffer holds at least this many vertices; a newly appended one
// has some bytes to spare.
constexpr std::uint32_t min_dynamic_vertices = 10000;
constexpr std::uint32_t appended_spare_bytes = 500;
// Direct3D 9 accepts a dynamic buffer only outside the managed pool, so whoever uses these flags
// has to pass D3DPOOL_DEFAULT.
constexpr DWORD dynamic_usage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;

}  // namespace

// The caller receives the reference CreateTexture handed out and must release it. check_res lets
// the lost-device results pass, so a null pointer can come back without an exception.
IDirect3DTexture9* Device::create_direct3d_texture(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                                   std::uint32_t levels, std::uint32_t usage, D3DPOOL pool) {
  log("--- end Device::create_direct3d_texture() ---");
  log("texture size is %dx%d", static_cast<int>(width), static_cast<int>(height));
  log("texture D3DFORMAT is %s", format_name(format));
  log("texture D3DPOOL is %d", static_cast<int>(pool));
  log("texture usage is %d", static_cast<int>(usage));
  log("calling m_device_p->CreateTexture()...");
  IDirect3DTexture9* texture = nullptr;
  check_res(m_device_p->CreateTexture(width, height, levels, usage, format, pool, &texture, nullptr));
  log("--- end Device::create_direct3d_texture() ---");
  return texture;
}

// As with textures, the reference belongs to the caller, and on a lost device the result may be
// null with nothing raised.
IDirect3DVertexBuffer9* Device::create_vertex_buffer(std::uint32_t size, std::uint32_t usage, std::uint32_t fvf,
                                                     D3DPOOL pool) {
  log("--- begin Device::create_vertex_buffer() ---");
  log("calling m_device_p->CreateVertexBuffer()");
  log("size  = %d", static_cast<int>(size));
  log("usage = 0x0%08X", static_cast<unsigned>(usage));
  log("fvf   = 0x0%08X", static_cast<unsigned>(fvf));
  log("pool  = 0x0%08X", static_cast<unsigned>(pool));
  IDirect3DVertexBuffer9* buffer = nullptr;
  check_res(m_device_p->CreateVertexBuffer(size, usage, fvf, pool, &buffer, nullptr));
  log("--- end Device::create_vertex_buffer() ---");
  return buffer;
}

// Hands out the first pooled buffer that nobody has locked, replaces it when it is too small, and
// appends a new one when all are locked. The pool keeps ownership: the raw pointer holds only
// until its entry is replaced, and a lock is what keeps a buffer from being handed out again.
VertexBuffer* Device::get_dynamic_vertex_buffer(std::uint32_t, std::uint32_t vertex_size, std::uint32_t count,
                                                std::uint32_t usage) {
  // The product is taken in 64 bits so that it can't wrap. For 32-byte vertices and a count of 500
  // the minimum applies: 32 * 10000 = 320000 bytes.
  const std::uint64_t wanted = std::uint64_t{vertex_size} * std::max(count, min_dynamic_vertices);
  // The spare bytes are counted here although only an appended buffer gets them, so both paths
  // below stay within max_size.
  if (wanted + appended_spare_bytes > VertexBuffer::max_size) check_res(D3DERR_INVALIDCALL);
  const auto needed = static_cast<std::uint32_t>(wanted);
  const std::uint32_t buffer_usage = usage | dynamic_usage;
  auto& pool = impl_->dynamic_vertex_buffers;

  const auto make = [&](std::uint32_t size) {
    auto buffer = boost::shared_ptr<VertexBuffer>(new VertexBuffer(this));
    buffer->allocate(size, buffer_usage, D3DPOOL_DEFAULT);
    return buffer;
  };
  const auto summary = [&] {
    std::uint64_t total = 0;
    for (const auto& buffer : pool) total += buffer->size();
    log("Summary size of dynamic vertex buffers = %d in %d buffers", static_cast<int>(total),
        static_cast<int>(pool.size()));
  };

  const auto unlocked =
      std::find_if(pool.begin(), pool.end(), [](const auto& buffer) { return buffer->lock_count() == 0; });
  if (unlocked != pool.end()) {
    if ((*unlocked)->size() >= needed) return unlocked->get();
    *unlocked = make(needed);
    summary();
    return unlocked->get();
  }
  // With 320000 bytes needed, the new buffer gets 320500, so a slightly larger later request can
  // still reuse it.
  pool.push_back(make(needed + appended_spare_bytes));
  summary();
  return pool.back().get();
}

void Device::add_resource(Resource* resource) { impl_->resources.push_back(resource); }

// Removes every entry equal to the pointer; one that isn't listed changes nothing.
void Device::remove_resource(Resource* resource) { std::erase(impl_->resources, resource); }

std::size_t Device::resource_count() const { return impl_->resources.size(); }

std::size_t Device::dynamic_vertex_buffer_count() const { return impl_->dynamic_vertex_buffers.size(); }

void Device::fit_texture_size(std::uint32_t& width, std::uint32_t& height) const {
  d3d::fit_texture_size(device_caps_->caps, width, height);
}

// A dynamic usage is answered before the table is consulted. When both the render-target and the
// depth-stencil bit are set, the render-target table wins.
D3DFORMAT Device::equivalent_format(D3DFORMAT format, std::uint32_t usage) const {
  if ((usage & D3DUSAGE_DYNAMIC) != 0) return D3DFMT_UNKNOWN;
  EquivalenceTable table = texture_plain;
  if ((usage & D3DUSAGE_RENDERTARGET) != 0) {
    table = texture_render_target;
  } else if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) {
    table = texture_depth_stencil;
  }
  // A format outside the table is entered as having none.
  return back_buffer_caps_->equivalents[table][format];
}

// The slot number doubles as Direct3D's palette number. palette_slots and palettes grow together,
// so one index serves both.
std::uint32_t Device::pal_add(const PaletteEntries& entries) {
  auto& slots = impl_->palette_slots;
  auto& blocks = impl_->palettes;
  // Finds the lowest free slot: used, free, used gives 1, while used, used gives 2, which equals
  // the size and means that a slot must be appended.
  auto slot = static_cast<std::uint32_t>(std::find(slots.begin(), slots.end(), false) - slots.begin());
  if (slot == slots.size()) {
    // The limit is tested before either vector grows, so a refused palette leaves both as they
    // were.
    if (slots.size() >= max_palettes)
      NURAX_THROW(Exception, "d3d::TextureContext::pal_add. No more space for palette.");
    slots.push_back(false);
    blocks.emplace_back();
  }
  slots[slot] = true;
  // A slot used before still has its block, since pal_remove leaves it in place; only a new slot
  // allocates one.
  if (!blocks[slot]) blocks[slot] = std::make_unique<PaletteEntries>();
  *blocks[slot] = entries;
  check_res(m_device_p->SetPaletteEntries(slot, blocks[slot]->data()));
  return slot;
}

// Clears the flag only. The vectors don't shrink, so the numbers of other palettes stay valid, and
// an unknown slot is ignored.
void Device::pal_remove(std::uint32_t slot) {
  if (slot < impl_->palette_slots.size()) impl_->palette_slots[slot] = false;
}

void Device::pal_restore(std::uint32_t slot, const PaletteEntries& entries) {
  check_res(m_device_p->SetPaletteEntries(slot, entries.data()));
}

std::size_t Device::palette_slot_count() const { return impl_->palette_slots.size(); }

bool Device::palette_slot_used(std::uint32_t slot) const {
  return slot < impl_->palette_slots.size() && impl_->palette_slots[slot];
}

// Stays true after pal_remove, unlike palette_slot_used, because the block outlives the use of its
// slot.
bool Device::palette_block_present(std::uint32_t slot) const {
  return slot < impl_->palettes.size() && impl_->palettes[slot] != nullptr;
}

}  // namespace nurax::g::d3d
