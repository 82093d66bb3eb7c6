// Device mode selection: a request (window, size, windowed or full screen,
// preferences for pixel format, refresh rate, multisampling, depth buffer
// and device kind) turned into a mode the adapter's records promise to support.
#pragma once

#include <cstdint>

#include "d3d/adapter_caps.h"

namespace nurax::g::d3d {

struct DeviceModeRequest {
  platform::HWND window = nullptr;
  std::uint32_t adapter = 0;
  std::uint32_t width = 640;
  std::uint32_t height = 480;
  // Row of the full-screen pixel-format preferences.
  std::uint32_t pixel_format_row = 2;
  // 0: the driver's default rate; 1: the highest rate listed (full screen only).
  std::uint32_t refresh_policy = 0;
  bool full_screen = true;
  // 0: any kind; 1, 2, 3: exactly that kind; 4: the reference rasteriser.
  std::uint32_t device_kind_filter = 0;
  std::uint32_t back_buffer_count = 2;
  bool lockable_back_buffer = false;
  // 1: the highest type the format offers; otherwise none.
  std::uint32_t multisample_policy = 0;
  // 0: no depth buffer; 1 and 2 select a group of depth preferences.
  std::uint32_t depth_preference = 2;
  // Row 0 to 5 within the group.
  std::uint32_t depth_row = 0;
  bool pure_device = false;
};

class DeviceMode {
 public:
  // Fills the mode or raises Exception (no record of the adapter, or no
  // device kind that fits), leaving it partly filled.
  void create(const DeviceModeRequest& request);
  // Tries one device kind; true when it fits (the mode then holds it).
  bool check_device(const DeviceModeRequest& request, const AdapterCaps& adapter, const DeviceCaps& device);

  platform::D3DFORMAT choose_pixel_format(const DeviceModeRequest& request, const AdapterCaps& adapter,
                                          const DeviceCaps& device) const;
  static bool has_mode(const AdapterCaps& adapter, const DeviceCaps& device, std::uint32_t width, std::uint32_t height,
                       platform::D3DFORMAT format);
  static platform::D3DMULTISAMPLE_TYPE choose_multisample(const DeviceModeRequest& request, const BackBufferCaps& caps);
  static platform::D3DFORMAT choose_depth_format(const DeviceModeRequest& request, const BackBufferCaps& caps);

  platform::HWND window = nullptr;
  std::uint32_t adapter = 0;
  std::uint32_t width = 640;
  std::uint32_t height = 480;
  // Full screen only; 0 for the driver's default.
  std::uint32_t refresh_rate = 0;
  platform::D3DFORMAT back_buffer_format = platform::D3DFMT_R5G6B5;
  bool full_screen = true;
  std::int32_t device_kind = kind_software_vp;
  std::uint32_t back_buffer_count = 2;
  bool lockable_back_buffer = false;
  platform::D3DMULTISAMPLE_TYPE multisample_type = platform::D3DMULTISAMPLE_NONE;
  // 0: no depth buffer.
  platform::D3DFORMAT depth_format = platform::D3DFMT_UNKNOWN;
  // Set by the caller, not by create.
  bool multithreaded = false;
  bool pure_device = false;
};

}  // namespace nurax::g::d3d
