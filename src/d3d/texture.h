// Textures on a Device: a lockable system-memory copy and the copy drawn
// with (one object for managed and system-memory textures), an optional
// palette and mip levels built by resampling.
#pragma once

#include <cstdint>
#include <memory>

#include "d3d/device.h"
#include "d3d/resource.h"
#include "g/palette.h"
#include "g/pel_fmt.h"
#include "platform/d3d9/texture.h"

namespace nurax::g::d3d {

class Surface;

class BaseTexture : public ResourceD3D {
 public:
  using ResourceD3D::ResourceD3D;

  // Binds the texture to a stage.
  virtual void set_to_stage(std::uint32_t stage) = 0;
  // Bytes of the copy drawn with.
  virtual std::uint32_t video_mem_size() { return 0; }
};

class Texture : public BaseTexture {
 public:
  explicit Texture(Device* device);
  // Releases both copies and the palette slot.
  ~Texture() override;

  // The size fitted to the device and the format replaced by its device
  // equivalent, then create_exact.
  void create(std::uint32_t width, std::uint32_t height, platform::D3DFORMAT format, std::uint32_t levels,
              platform::D3DPOOL pool, std::uint32_t usage, std::int32_t mip_filter, const Palette* palette);
  // A default-pool texture gets its system copy now and its video copy at
  // its first use.
  void create_exact(std::uint32_t width, std::uint32_t height, platform::D3DFORMAT format, std::uint32_t levels,
                    platform::D3DPOOL pool, std::uint32_t usage, std::int32_t mip_filter, const Palette* palette);
  void free();

  // Makes a missing default-pool video copy and uploads the system copy.
  void restore() override;
  // Drops a default-pool video copy; the next use uploads the system copy.
  void free_video_mem() override;
  // Sends the system copy's changes to a separate video copy.
  void flush();
  void set_to_stage(std::uint32_t stage) override;
  std::uint32_t video_mem_size() override;

  // A level of the system copy; writing through it changes the level.
  std::unique_ptr<Surface> get_surface(std::uint32_t level);
  // Resamples each level from the one above with the mip filter.
  void build_mipmaps();

  platform::IDirect3DTexture9* system_copy() const { return system_copy_; }
  platform::IDirect3DTexture9* video_copy() const;
  std::uint32_t palette_slot() const { return palette_slot_; }
  std::uint32_t level_count() const { return level_count_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  const PelFmt& pixel_format() const { return pixel_format_; }
  platform::D3DFORMAT format() const { return format_; }
  platform::D3DPOOL pool() const { return pool_; }
  std::uint32_t usage() const { return usage_; }
  bool dirty() const { return dirty_; }

 private:
  platform::IDirect3DTexture9* system_copy_ = nullptr;
  std::uint32_t palette_slot_ = 0;
  std::uint32_t level_count_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  PelFmt pixel_format_;
  platform::D3DFORMAT format_ = platform::D3DFMT_UNKNOWN;
  Palette palette_;
  platform::D3DPOOL pool_ = platform::D3DPOOL_SYSTEMMEM;
  std::uint32_t usage_ = 0;
  std::int32_t mip_filter_ = 0;
  bool dirty_ = false;
};

// The 256 device palette entries of a texture palette: its entries, then
// entries with all four bytes 0xFF.
Device::PaletteEntries texture_palette_entries(const Palette& palette);

}  // namespace nurax::g::d3d
