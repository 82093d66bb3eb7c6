// The Device's life: creation, present and the lost device, freeing.
#include "d3d/device.h"

#include <algorithm>
#include <cfenv>
#include <vector>

#include "d3d/d3d.h"
#include "d3d/d3d_log.h"
#include "d3d/device_impl.h"
#include "d3d/exc_d3d.h"
#include "d3d/font.h"
#include "d3d/resource.h"
#include "d3d/shaders_dictionary.h"
#include "d3d/shaders_processor.h"
#include "d3d/state_lists.h"
#include "d3d/vertex_buffer.h"
#include "foundation/exception.h"

namespace nurax::g::d3d {

using namespace platform;

namespace {

constexpr char default_font_face[] = "Arial";
constexpr std::int32_t default_font_points = 11;
constexpr std::uint32_t default_font_first = 32;
constexpr std::uint32_t default_font_last = 128;

}  // namespace

// The caches are filled for all max_stages stages, whatever the device will support, because no
// device exists yet; create sends them later. States absent from the lists keep the 0 their arrays
// start with. impl_ and the caches are ready before ShadersProcessor receives this.
Device::Device() : impl_(std::make_unique<Impl>()) {
  for (const D3DRENDERSTATETYPE state : render_state_list) render_states_[state] = initial_render_state(state);
  for (std::uint32_t stage = 0; stage < max_stages; ++stage) {
    for (const D3DTEXTURESTAGESTATETYPE type : texture_stage_state_list) {
      texture_stage_states_[stage][type] = initial_texture_stage_state(stage, type);
    }
    for (const D3DSAMPLERSTATETYPE type : sampler_state_list) {
      sampler_states_[stage][type] = initial_sampler_state(type);
    }
  }
  shaders_processor_ = boost::shared_ptr<ShadersProcessor>(new ShadersProcessor(this));
  shaders_dictionary_ = std::make_unique<ShadersDictionary>();
}

// free comes first because it works through impl_ and the resources still registered there.
// Resetting impl_ afterwards destroys alive, so tokens handed out by alive_token expire only once
// the Direct3D device has been released.
Device::~Device() {
  free();
  shaders_dictionary_.reset();
  shaders_processor_.reset();
  impl_.reset();
}

std::weak_ptr<const void> Device::alive_token() const { return impl_->alive; }

// Bounds the loops that send stages by both the device and the cache: a device reporting 4 blend
// stages gives 4, one reporting 10 gives 8. Without device_caps_ the result is 0, so those loops
// do nothing.
std::uint32_t Device::stage_count() const {
  return device_caps_ != nullptr ? std::min(device_caps_->caps.MaxTextureBlendStages, max_stages) : 0;
}

std::uint32_t Device::stream_count() const {
  return device_caps_ != nullptr ? std::min(device_caps_->caps.MaxStreams, max_streams) : 0;
}

// Failures are raised as exceptions. One raised after CreateDevice has succeeded leaves m_device_p
// set, and the next create or free releases that device.
void Device::create(DeviceMode& mode) {
  // A device made before is given up rather than left without an owner.
  if (m_device_p != nullptr) free();
  log("--- begin Device::create() ---");
  window_ = mode.window;
  device_kind_ = mode.device_kind;
  DWORD behaviour = 0;
  fill_present_params(mode, behaviour);

  log("calling d3d_p->CreateDevice()...");
  const D3DDEVTYPE type = device_type(device_kind_);
  HRESULT result = d3d_p->CreateDevice(mode.adapter, type, window_, behaviour, &present_parameters_, &m_device_p);
  if (result != D3D_OK) {
    // One retry with the same arguments. present_parameters_ goes in by address, so the second
    // attempt works with whatever the first one wrote there, and only the second result is
    // checked.
    result = d3d_p->CreateDevice(mode.adapter, type, window_, behaviour, &present_parameters_, &m_device_p);
    check_res(result);
  }
  // A lost-device result passes check_res but leaves no device.
  if (m_device_p == nullptr) NURAX_THROW(ExcD3d, "d3d::Device::create. No device was created.", result);

  log("initializing pointer to adapter capabilities...");
  adapter_caps_ = find_adapter(mode.adapter);
  log("initializing pointer to device capabilities...");
  device_caps_ = adapter_caps_ != nullptr ? adapter_caps_->device(device_kind_) : nullptr;
  log("initializing pointer to back buffer capabilities...");
  // The lookup uses the format as fill_present_params left it: in a window that is the desktop's,
  // not necessarily the one the caller put in the mode.
  back_buffer_caps_ = device_caps_ != nullptr ? device_caps_->back_buffer(mode.back_buffer_format) : nullptr;
  if (back_buffer_caps_ == nullptr) {
    NURAX_THROW(Exception, "d3d::Device::create. The device mode has no enumerated capabilities.");
  }
  // Overwrites the enumerated capabilities with those of the device just made. stage_count and
  // stream_count read them, so this has to come before the states are sent.
  check_res(m_device_p->GetDeviceCaps(&device_caps_->caps));

  log("calling Device::update_pel_equs()...");
  update_pel_equs(*back_buffer_caps_);
  log("calling Device::update_render_state_vals()...");
  send_render_states();
  log("calling Device::update_texture_stage_state_vals()...");
  send_stage_and_sampler_states();
  log("calling Device::update_texture_vals()...");
  send_textures();
  unbind_streams();

  default_font_ = std::make_unique<Font>();
  default_font_->create(this, default_font_face, default_font_points, true, false, default_font_first,
                        default_font_last);
  // The floating-point environment back to its initial state (all
  // exceptions masked), as a device made without FPU_PRESERVE leaves it.
  std::fesetenv(FE_DFL_ENV);
  log("--- end Device::create() ---");
}

void Device::fill_present_params(DeviceMode& mode, std::uint32_t& behaviour) {
  if (mode.full_screen) {
    log("starting in full screen mode");
  } else {
    log("starting in window");
    if (const AdapterCaps* adapter = find_adapter(mode.adapter)) mode.back_buffer_format = adapter->current_mode.Format;
    mode.refresh_rate = 0;
  }
  if (mode.lockable_back_buffer) log("need lockable backbuffer");

  // Any kind other than mixed or hardware, the reference device included, gets software vertex
  // processing. The flags below are added to this single choice.
  if (device_kind_ == kind_mixed_vp) {
    behaviour = D3DCREATE_MIXED_VERTEXPROCESSING;
  } else if (device_kind_ == kind_hardware_vp) {
    behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING;
  } else {
    behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  }
  if (mode.multithreaded) behaviour |= D3DCREATE_MULTITHREADED;
  if (mode.pure_device) behaviour |= D3DCREATE_PUREDEVICE;

  D3DPRESENT_PARAMETERS& p = present_parameters_;
  // Zeroed first so that nothing survives from an earlier create. restore hands the same structure
  // to Reset, so it must keep describing the device for as long as the device lives.
  p = D3DPRESENT_PARAMETERS{};
  p.BackBufferWidth = mode.width;
  p.BackBufferHeight = mode.height;
  p.BackBufferFormat = mode.back_buffer_format;
  // The requested count applies to full screen only: a window gets 1 even when the mode says 3.
  p.BackBufferCount = mode.full_screen ? mode.back_buffer_count : 1;
  p.MultiSampleType = mode.multisample_type;
  p.MultiSampleQuality = 0;
  p.SwapEffect = D3DSWAPEFFECT_FLIP;
  p.hDeviceWindow = window_;
  p.Windowed = mode.full_screen ? FALSE : TRUE;
  p.EnableAutoDepthStencil = mode.depth_format != D3DFMT_UNKNOWN ? TRUE : FALSE;
  p.AutoDepthStencilFormat = mode.depth_format;
  p.Flags = mode.lockable_back_buffer ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
  p.FullScreen_RefreshRateInHz = mode.refresh_rate;
  p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
}

// Writes the cache straight to Direct3D rather than through set_render_state, so neither the cache
// nor the frame's counters change.
void Device::send_render_states() {
  for (const D3DRENDERSTATETYPE state : render_state_list) {
    check_res(m_device_p->SetRenderState(state, render_states_[state]));
  }
}

void Device::send_stage_and_sampler_states() {
  for (std::uint32_t stage = 0; stage < stage_count(); ++stage) {
    for (const D3DTEXTURESTAGESTATETYPE type : texture_stage_state_list) {
      check_res(m_device_p->SetTextureStageState(stage, type, texture_stage_states_[stage][type]));
    }
    for (const D3DSAMPLERSTATETYPE type : sampler_state_list) {
      check_res(m_device_p->SetSamplerState(stage, type, sampler_states_[stage][type]));
    }
  }
}

void Device::send_textures() {
  for (std::uint32_t stage = 0; stage < stage_count(); ++stage) {
    check_res(m_device_p->SetTexture(stage, textures_[stage]));
  }
}

// set_stream_source skips a stream whose cache is already empty, so only streams that are bound
// cost a Direct3D call.
void Device::unbind_streams() {
  for (std::uint32_t stream = 0; stream < stream_count(); ++stream) set_stream_source(stream, nullptr, 0, 0);
}

// Zeroing here and not in end_scene keeps a finished frame's counts readable until the next frame
// begins.
void Device::begin_scene() {
  counters_ = Counters{};
  check_res(m_device_p->BeginScene());
}

void Device::end_scene() { check_res(m_device_p->EndScene()); }

void Device::clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR colour,
                   std::uint32_t stencil, float z) {
  // Direct3D gets a copy of its own.
  const std::vector<D3DRECT> copy(rects, rects != nullptr ? rects + count : rects);
  // Direct3D takes z before stencil, the reverse of this method's parameters. Null rects or a
  // count of 0 give an empty copy, which is passed as null.
  check_res(m_device_p->Clear(count, copy.empty() ? nullptr : copy.data(), flags, colour, z, stencil));
}

// A lost device does not raise: the frame is dropped, and each later call tests again whether the
// device can be reset. Both early returns skip the seek_end loop, which runs only after a frame
// that got through or a device that has recovered.
void Device::present(const RECT* source, const RECT* destination, HWND window) {
  const HRESULT result = m_device_p->Present(source, destination, window, nullptr);
  if (result == D3DERR_DEVICELOST) {
    log("WARNING: Device lost!");
    const HRESULT level = m_device_p->TestCooperativeLevel();
    if (level == D3DERR_DEVICELOST) return;  // still lost: the next present tries again
    // This result means the device is back and waiting for Reset, so recovery can start now.
    if (level == D3DERR_DEVICENOTRESET) {
      log("WARNING: Device cannot reset!");
      restore();
      return;
    }
    check_res(level);
  } else {
    check_res(result);
  }
  // The next frame's first lock of each pooled buffer discards it.
  for (const auto& buffer : impl_->dynamic_vertex_buffers) buffer->seek_end();
}

// The order is fixed: Reset fails while default-pool objects exist, so they go first, and it
// returns the device's states to their defaults, so the caches are sent afterwards. While the
// device is still lost nothing is touched, and the call can simply be repeated.
void Device::restore() {
  log("--- begin Device::restore() ---");
  if (m_device_p->TestCooperativeLevel() == D3DERR_DEVICELOST) return;
  log("caling Device::free_all_video_mem()...");
  free_all_video_mem();
  log("caling m_device_p->Reset()...");
  check_res(m_device_p->Reset(&present_parameters_));
  log("caling Device::update_texture_stage_state_vals()...");
  send_stage_and_sampler_states();
  log("caling Device::update_texture_vals()...");
  // free_all_video_mem has emptied the texture cache, so this sends null for each stage; users
  // bind their textures again.
  send_textures();
  log("update render states...");
  send_render_states();
  log("restoring palettes...");
  // The test is on the block, not on the slot's flag, so palettes of slots already given back are
  // restored too.
  for (std::uint32_t slot = 0; slot < impl_->palettes.size(); ++slot) {
    if (impl_->palettes[slot]) pal_restore(slot, *impl_->palettes[slot]);
  }
  // Reset discards the device's scissor rectangle. Emptying the cache keeps set_scissor_rect from
  // skipping the next real rectangle as unchanged.
  scissor_rect_ = RECT{};
  log("--- end Device::restore() ---");
}

// Unbinding precedes releasing because Direct3D holds a reference to whatever is bound, and an
// object still referenced would outlive its release here. The null tests let this run without a
// device, as when free is called a second time.
void Device::free_all_video_mem() {
  if (m_device_p != nullptr) {
    const std::uint32_t fvf = fvf_;
    fvf_ = 0;
    if (vertex_shader_ != nullptr || vertex_shader_version_ != 0) {
      set_vertex_shader(nullptr, 0);
      if (fvf != fvf_) set_fvf(fvf);
    }
    if (fvf_ != 0) set_fvf(0);
    if (pixel_shader_ != nullptr || pixel_shader_value_ != 0) set_pixel_shader(nullptr, 0);
  }
  if (device_caps_ != nullptr) {
    unbind_streams();
    for (std::uint32_t stage = 0; stage < stage_count(); ++stage) {
      if (textures_[stage] != nullptr) set_texture(stage, nullptr);
    }
  }
  // The callback runs after everything is unbound but before the registered resources give up
  // their memory. It is optional, hence the test.
  if (impl_->release_video_mem) impl_->release_video_mem();
  // A copy: a resource may leave the list while it gives up its memory.
  const std::vector<Resource*> resources = impl_->resources;
  for (Resource* resource : resources) resource->free_video_mem();
}

// May be called repeatedly or before any create. Everything living on the device goes before the
// device itself, and the capability records are dropped last because free_all_video_mem needs them
// to count stages and streams.
void Device::free() {
  log("--- begin Device::free() ---");
  default_font_.reset();
  free_all_video_mem();
  log("deleting shared index buffers...");
  log("deleting shared vertex buffers...");
  log("deleting shared dynamic index buffers...");
  log("deleting shared dynamic vertex buffers...");
  impl_->dynamic_vertex_buffers.clear();
  log("deleting palettes...");
  for (auto& block : impl_->palettes) block.reset();
  log("deleting state blocks...");
  if (m_device_p != nullptr) {
    log("caling m_device_p->Release()...");
    m_device_p->Release();
    m_device_p = nullptr;
  }
  log("--- end Device::free() ---");
  vertex_shader_ = nullptr;
  pixel_shader_ = nullptr;
  // The list does not own its entries; clearing it only makes this Device forget them, so a later
  // create starts with no resources from the previous device.
  impl_->resources.clear();
  // The records belong to the module, which d3d::exit may clear before
  // this Device is destroyed (and freed once more).
  adapter_caps_ = nullptr;
  device_caps_ = nullptr;
  back_buffer_caps_ = nullptr;
}

// Replaces any earlier callback; an empty function turns it off. free does not clear it, and the
// destructor calls free, so whatever the callback captures must outlive the Device or be detached
// first.
void Device::set_release_video_mem_callback(std::function<void()> callback) {
  impl_->release_video_mem = std::move(callback);
}

}  // namespace nurax::g::d3d
