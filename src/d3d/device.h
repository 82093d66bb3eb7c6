// The wrapper around one Direct3D device: its state caches and per-frame
// counters, palettes, dynamic vertex buffers, resources and lost-device recovery.
#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <memory>

#include "d3d/adapter_caps.h"
#include "d3d/device_mode.h"
#include "d3d/exc_d3d.h"
#include "platform/d3d9/device.h"

namespace nurax::g::d3d {

class Font;
class Resource;
class ShadersDictionary;
class ShadersProcessor;
class Surface;
class VertexBuffer;

// Caches hold every state the device set: callers skip redundant calls
// through them, and a reset sends them again. Direct3D failures raise ExcD3d
// (check_res), except the lost-device results, which pass: drawing on a lost
// device goes on until the next present.
class Device {
 public:
  static constexpr std::uint32_t max_stages = 8;
  static constexpr std::uint32_t max_streams = 16;
  static constexpr std::uint32_t render_state_count = 256;
  static constexpr std::uint32_t texture_stage_state_count = 48;
  static constexpr std::uint32_t sampler_state_count = 16;
  // Palette slots in use at once.
  static constexpr std::uint32_t max_palettes = 16384;
  using PaletteEntries = std::array<platform::PALETTEENTRY, 256>;

  // Per frame, zeroed by begin_scene.
  struct Counters {
    std::uint32_t triangles = 0;
    std::uint32_t render_states = 0;
    std::uint32_t texture_stage_states = 0;
    std::uint32_t sampler_states = 0;
    std::uint32_t textures = 0;
    std::uint32_t draw_calls = 0;
    // Calls of set_stream_source that reached Direct3D.
    std::uint32_t stream_sources = 0;
  };

  struct StreamSource {
    platform::IDirect3DVertexBuffer9* buffer = nullptr;  // not owned
    std::uint32_t stride = 0;
    std::uint32_t offset = 0;
  };

  // The initial caches; no Direct3D call.
  Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  // free, then the shaders and the bookkeeping.
  virtual ~Device();

  // Creates the Direct3D device (windowed: the mode takes the desktop's
  // format and refresh rate 0), sends the caches and makes the default font.
  void create(DeviceMode& mode);
  // Releases everything living on the Direct3D device, and the device; the
  // Device can be created again.
  void free();

  void begin_scene();
  void end_scene();
  void clear(std::uint32_t count, const platform::D3DRECT* rects, std::uint32_t flags, platform::D3DCOLOR colour,
             std::uint32_t stencil, float z);
  // Presents; a lost device is restored as soon as it can be reset.
  void present(const platform::RECT* source, const platform::RECT* destination, platform::HWND window);
  void restore();
  // Unbinds and releases everything in the default pool.
  void free_all_video_mem();
  void set_release_video_mem_callback(std::function<void()> callback);

  platform::IDirect3DDevice9* d3d_device() const { return m_device_p; }
  const Counters& counters() const { return counters_; }

  // States: every setter calls Direct3D and caches the value, except where
  // said; callers compare with the cache through the *_val readers.
  void set_render_state(platform::D3DRENDERSTATETYPE state, std::uint32_t value);
  void set_texture_stage_state(std::uint32_t stage, platform::D3DTEXTURESTAGESTATETYPE type, std::uint32_t value);
  void set_sampler_state(std::uint32_t sampler, platform::D3DSAMPLERSTATETYPE type, std::uint32_t value);
  void set_texture(std::uint32_t stage, platform::IDirect3DBaseTexture9* texture);
  // The readers run for every state of every draw: inline, an index outside
  // a cache failing as Direct3D fails it.
  std::uint32_t render_state_val(platform::D3DRENDERSTATETYPE state) const {
    if (state >= render_state_count) check_res(platform::D3DERR_INVALIDCALL);
    return render_states_[state];
  }
  std::uint32_t texture_stage_state_val(std::uint32_t stage, platform::D3DTEXTURESTAGESTATETYPE type) const {
    if (stage >= max_stages || type >= texture_stage_state_count) check_res(platform::D3DERR_INVALIDCALL);
    return texture_stage_states_[stage][type];
  }
  std::uint32_t sampler_state_val(std::uint32_t sampler, platform::D3DSAMPLERSTATETYPE type) const {
    if (sampler >= max_stages || type >= sampler_state_count) check_res(platform::D3DERR_INVALIDCALL);
    return sampler_states_[sampler][type];
  }
  platform::IDirect3DBaseTexture9* texture_val(std::uint32_t stage) const {
    if (stage >= max_stages) check_res(platform::D3DERR_INVALIDCALL);
    return textures_[stage];
  }
  std::uint32_t fvf_val() const { return fvf_; }
  // Nothing when buffer, stride and offset equal the cache.
  void set_stream_source(std::uint32_t stream, platform::IDirect3DVertexBuffer9* buffer, std::uint32_t stride,
                         std::uint32_t offset);
  const StreamSource& stream_source_val(std::uint32_t stream) const;
  void set_fvf(std::uint32_t fvf);
  // On a mixed-processing device, switches to software vertex processing
  // when the hardware's shader version is below the required one.
  void set_vertex_shader(platform::IDirect3DVertexShader9* shader, std::uint32_t required_version);
  void set_pixel_shader(platform::IDirect3DPixelShader9* shader, std::uint32_t value);
  std::uint32_t vertex_shader_version() const;
  // Nothing when equal to the cached rectangle.
  void set_scissor_rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  void set_viewport(const platform::D3DVIEWPORT9& viewport);
  void get_viewport(platform::D3DVIEWPORT9& viewport);
  void set_transform(platform::D3DTRANSFORMSTATETYPE state, const platform::D3DMATRIX& matrix);
  void set_current_texture_palette(std::uint32_t slot);
  // Sends every cached stage, sampler, texture and render state again
  // through the counted setters, then unbinds every stream.
  void reapply_states();

  void draw_primitive(platform::D3DPRIMITIVETYPE type, std::uint32_t start_vertex, std::uint32_t primitive_count);
  // Unbinds every stream afterwards, as Direct3D does.
  void draw_primitive_up(platform::D3DPRIMITIVETYPE type, std::uint32_t primitive_count, const void* vertices,
                         std::uint32_t stride);

  // Without a depth-stencil surface the z states go off.
  void set_render_target(platform::IDirect3DSurface9* target, platform::IDirect3DSurface9* depth_stencil);
  void set_render_target(Surface* target, Surface* depth_stencil);
  // An empty Surface when there is none.
  boost::shared_ptr<Surface> get_render_target(std::uint32_t index);
  boost::shared_ptr<Surface> get_depth_stencil_surface();

  // Resources.
  platform::IDirect3DTexture9* create_direct3d_texture(std::uint32_t width, std::uint32_t height,
                                                       platform::D3DFORMAT format, std::uint32_t levels,
                                                       std::uint32_t usage, platform::D3DPOOL pool);
  platform::IDirect3DVertexBuffer9* create_vertex_buffer(std::uint32_t size, std::uint32_t usage, std::uint32_t fvf,
                                                         platform::D3DPOOL pool);
  // An unlocked pooled buffer of at least vertex_size x max(count, 10000)
  // bytes; the pool grows and never shrinks. The fvf is not consulted.
  VertexBuffer* get_dynamic_vertex_buffer(std::uint32_t fvf, std::uint32_t vertex_size, std::uint32_t count,
                                          std::uint32_t usage);
  void add_resource(Resource* resource);
  // Removes every occurrence.
  void remove_resource(Resource* resource);
  // The size a texture of the wanted size gets on this device.
  void fit_texture_size(std::uint32_t& width, std::uint32_t& height) const;
  // The format standing in for a requested one; 0 when none (always for
  // dynamic usage).
  platform::D3DFORMAT equivalent_format(platform::D3DFORMAT format, std::uint32_t usage) const;
  // The lowest free slot, holding a copy of the entries; raises Exception
  // when max_palettes slots are in use.
  std::uint32_t pal_add(const PaletteEntries& entries);
  // Frees the slot; its block and the device's palette stay.
  void pal_remove(std::uint32_t slot);
  void pal_restore(std::uint32_t slot, const PaletteEntries& entries);

  // The records of the created device; null before create.
  AdapterCaps* adapter_caps() const { return adapter_caps_; }
  DeviceCaps* device_caps() const { return device_caps_; }
  BackBufferCaps* back_buffer_caps() const { return back_buffer_caps_; }
  std::int32_t device_kind() const { return device_kind_; }
  const platform::D3DPRESENT_PARAMETERS& present_parameters() const { return present_parameters_; }
  Font* default_font() const { return default_font_.get(); }
  ShadersDictionary& shaders_dictionary() const { return *shaders_dictionary_; }
  const boost::shared_ptr<ShadersProcessor>& shaders_processor() const { return shaders_processor_; }
  // Bookkeeping that tests and the statistics overlay read.
  std::size_t resource_count() const;
  std::size_t dynamic_vertex_buffer_count() const;
  std::size_t palette_slot_count() const;
  bool palette_slot_used(std::uint32_t slot) const;
  bool palette_block_present(std::uint32_t slot) const;

  // Expires when the device goes, so that resources outliving it leave it alone.
  std::weak_ptr<const void> alive_token() const;

 private:
  struct Impl;

  std::uint32_t stage_count() const;
  std::uint32_t stream_count() const;
  void fill_present_params(DeviceMode& mode, std::uint32_t& behaviour);
  void send_render_states();
  void send_stage_and_sampler_states();
  void send_textures();
  void unbind_streams();

  Counters counters_;
  std::unique_ptr<Impl> impl_;
  platform::IDirect3DDevice9* m_device_p = nullptr;
  platform::D3DPRESENT_PARAMETERS present_parameters_;
  platform::HWND window_ = nullptr;
  std::int32_t device_kind_ = kind_software_vp;
  AdapterCaps* adapter_caps_ = nullptr;
  DeviceCaps* device_caps_ = nullptr;
  BackBufferCaps* back_buffer_caps_ = nullptr;
  std::array<std::uint32_t, render_state_count> render_states_{};
  std::array<std::array<std::uint32_t, texture_stage_state_count>, max_stages> texture_stage_states_{};
  std::array<std::array<std::uint32_t, sampler_state_count>, max_stages> sampler_states_{};
  std::array<platform::IDirect3DBaseTexture9*, max_stages> textures_{};
  std::array<StreamSource, max_streams> streams_{};
  std::unique_ptr<Font> default_font_;
  platform::IDirect3DVertexShader9* vertex_shader_ = nullptr;
  std::uint32_t vertex_shader_version_ = 0;
  platform::IDirect3DPixelShader9* pixel_shader_ = nullptr;
  std::uint32_t pixel_shader_value_ = 0;
  std::uint32_t fvf_ = 0;
  platform::RECT scissor_rect_;
  boost::shared_ptr<ShadersProcessor> shaders_processor_;
  std::unique_ptr<ShadersDictionary> shaders_dictionary_;
};

}  // namespace nurax::g::d3d
