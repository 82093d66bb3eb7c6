/*
 * Manages a texture's system-memory copy and the video copy drawn with. create() adapts size and
 * format and passes on to create_exact(), which makes the copies the pool calls for at once; a
 * default-pool video copy is made later by restore(), which set_to_stage() calls. dirty_ links the
 * steps: build_mipmaps() and free_video_mem() set it, and flush() clears it when it uploads.
 * free() runs first in create_exact(), so a texture can be created again.
 */
#include "d3d/texture.h"

#include <algorithm>

#include "d3d/exc_d3d.h"
#include "d3d/formats.h"
#include "d3d/surface.h"

namespace nurax::g::d3d {

using namespace platform;

namespace {

bool is_block_format(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
         format == D3DFMT_DXT5;
}

}  // namespace

Device::PaletteEntries texture_palette_entries(const Palette& palette) {
  Device::PaletteEntries entries;
  entries.fill(PALETTEENTRY{0xFF, 0xFF, 0xFF, 0xFF});
  const std::uint32_t count = std::min<std::uint32_t>(palette.count(), Palette::index_range);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    palette.to_palette_entry(bytes, i);
    entries[i] = PALETTEENTRY{bytes[0], bytes[1], bytes[2], bytes[3]};
  }
  return entries;
}

Texture::Texture(Device* device) : BaseTexture(device) {}

Texture::~Texture() { free(); }

IDirect3DTexture9* Texture::video_copy() const { return static_cast<IDirect3DTexture9*>(d3d_resource()); }

void Texture::create(std::uint32_t width, std::uint32_t height, D3DFORMAT format, std::uint32_t levels, D3DPOOL pool,
                     std::uint32_t usage, std::int32_t mip_filter, const Palette* palette) {
  device()->fit_texture_size(width, height);
  create_exact(width, height, device()->equivalent_format(format, usage), levels, pool, usage, mip_filter, palette);
}

void Texture::create_exact(std::uint32_t width, std::uint32_t height, D3DFORMAT format, std::uint32_t levels,
                           D3DPOOL pool, std::uint32_t usage, std::int32_t mip_filter, const Palette* palette) {
  free();
  usage_ = usage;
  mip_filter_ = mip_filter;
  level_count_ = levels;
  pool_ = pool;
  width_ = width;
  height_ = height;
  format_ = format;
  dirty_ = false;

  // One object fills both roles here, with a reference for each, because free() lets go of them
  // separately. A default-pool depth-stencil texture gets no system copy at all.
  if (pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM) {
    system_copy_ = device()->create_direct3d_texture(width, height, format, levels, usage, pool);
    system_copy_->AddRef();  // the video copy's reference
    set_d3d_resource(system_copy_);
  } else if ((usage & D3DUSAGE_DEPTHSTENCIL) == 0) {
    system_copy_ = device()->create_direct3d_texture(width, height, format, levels, 0, D3DPOOL_SYSTEMMEM);
  }
  // Read back because Direct3D takes 0 levels as a request for the full chain: 256 x 64 gives 9.
  level_count_ = system_copy_ != nullptr ? system_copy_->GetLevelCount() : 1;

  if (format == D3DFMT_P8 && palette != nullptr && palette->count() > 0) {
    // The copy is kept as a member since pixel_format_ is given its address. A non-empty palette_
    // also tells free() that a device slot must be given back.
    palette_ = *palette;
    palette_slot_ = device()->pal_add(texture_palette_entries(palette_));
    pixel_format_ = PelFmt(pel_fmt_index8, &palette_);
  } else {
    pixel_format_ = PelFmt(to_pel_fmt_id(format));
  }
}

void Texture::free() {
  release_d3d_resource();
  if (system_copy_ != nullptr) system_copy_->Release();
  system_copy_ = nullptr;
  if (palette_.count() > 0) {
    // A device that went before its textures took its palettes with it.
    if (device_alive()) device()->pal_remove(palette_slot_);
    palette_ = Palette();
  }
}

void Texture::restore() {
  if (pool_ == D3DPOOL_MANAGED || video_copy() != nullptr) return;
  set_d3d_resource(device()->create_direct3d_texture(width_, height_, format_, level_count_, usage_, pool_));
  flush();
}

void Texture::free_video_mem() {
  if (pool_ != D3DPOOL_DEFAULT) return;
  release_d3d_resource();
  // The next video copy starts without the pixels, so flush() must upload them again.
  dirty_ = true;
}

void Texture::flush() {
  if (system_copy_ == nullptr || !dirty_) return;
  // Without a video copy the changes wait for the restore that makes one.
  if (video_copy() == nullptr) return;
  dirty_ = false;
  // UpdateTexture copies only regions marked dirty, so the whole texture is marked first. It needs
  // a system-memory source and a default-pool target, hence the test for a shared object.
  check_res(system_copy_->AddDirtyRect(nullptr));
  if (video_copy() != system_copy_) check_res(device()->d3d_device()->UpdateTexture(system_copy_, video_copy()));
}

void Texture::set_to_stage(std::uint32_t stage) {
  restore();
  // Chosen on every bind, since another texture may have selected its own palette on the device.
  if (format_ == D3DFMT_P8) device()->set_current_texture_palette(palette_slot_);
  // restore() returns early when a video copy exists, so pending changes are sent here.
  flush();
  if (device()->texture_val(stage) != video_copy()) device()->set_texture(stage, video_copy());
}

std::uint32_t Texture::video_mem_size() {
  IDirect3DTexture9* video = video_copy();
  if (video == nullptr) return 0;
  std::uint32_t bytes = 0;
  for (UINT level = 0; level < video->GetLevelCount(); ++level) {
    D3DSURFACE_DESC desc;
    check_res(video->GetLevelDesc(level, &desc));
    bytes += n_bytes(desc.Format) * desc.Width * desc.Height;
  }
  return bytes;
}

std::unique_ptr<Surface> Texture::get_surface(std::uint32_t level) {
  IDirect3DSurface9* surface = nullptr;
  // GetSurfaceLevel adds a reference, which the Surface takes over and releases.
  if (system_copy_ != nullptr) check_res(system_copy_->GetSurfaceLevel(level, &surface));
  return std::make_unique<Surface>(surface, &pixel_format_);
}

void Texture::build_mipmaps() {
  if (level_count_ < 2 || is_block_format(format_)) return;
  std::unique_ptr<Surface> previous = get_surface(0);
  std::uint32_t level_width = width_;
  std::uint32_t level_height = height_;
  for (std::uint32_t level = 1; level < level_count_; ++level) {
    // Each side halves but stops at 1: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1.
    level_width = std::max(level_width / 2, 1u);
    level_height = std::max(level_height / 2, 1u);
    std::unique_ptr<Surface> next = get_surface(level);
    next->resize(*previous, static_cast<std::int32_t>(level_width), static_cast<std::int32_t>(level_height),
                 mip_filter_);
    previous = std::move(next);
  }
  dirty_ = true;
  check_res(system_copy_->AddDirtyRect(nullptr));
}

}  // namespace nurax::g::d3d
