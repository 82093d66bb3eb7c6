/*
 * Turns a request into concrete device settings by trying the devices of one adapter in their
 * listed order and keeping the first that passes; if none does, an Exception is raised. Each trial
 * settles the device kind, pixel format, refresh rate, multisampling and depth format in turn. The
 * pixel format has to come before the last two, which are chosen from the capabilities recorded
 * for that back buffer format. Fields are written while a device is being tried, so a rejected one
 * leaves values behind for the next trial to overwrite, and after an exception the mode must not
 * be used.
 */
#include "d3d/device_mode.h"

#include <algorithm>
#include <span>

#include "d3d/d3d.h"
#include "d3d/d3d_log.h"
#include "d3d/formats.h"
#include "foundation/exception.h"

namespace nurax::g::d3d {

using namespace platform;

namespace {

// Full-screen candidates, best first, indexed by the request's pixel_format_row. Row 2, for
// example, tries R5G6B5 and then X1R5G5B5. Short rows are zero-filled, which is what used() relies
// on to find their end.
constexpr D3DFORMAT pixel_format_rows[][4] = {
    {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8},
    {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5},
    {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5},
    {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8},
};

constexpr std::size_t depth_rows = 6;
using DepthGroup = D3DFORMAT[depth_rows][6];

// Both groups hold the same formats in each row and differ only in order. Rows 0, 1, 2 and 5 start
// with a 16-bit format here and with a deeper one in group B; rows 3 and 4 are identical. A change
// to a row's set belongs in both tables.
constexpr DepthGroup depth_group_a = {
    {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32, D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8},
    {D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8},
    {D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D24X4S4},
    {D3DFMT_D24S8},
    {D3DFMT_D24X4S4, D3DFMT_D24S8},
    {D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8},
};

constexpr DepthGroup depth_group_b = {
    {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1},
    {D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D15S1},
    {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1},
    {D3DFMT_D24S8},
    {D3DFMT_D24X4S4, D3DFMT_D24S8},
    {D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D15S1},
};

// Preference 1 selects group B and 2 (the request's default) group A; any
// other preference has no group and finds no format.
const DepthGroup* depth_group(std::uint32_t preference) {
  if (preference == 1) return &depth_group_b;
  if (preference == 2) return &depth_group_a;
  return nullptr;
}

// Filters 1 to 3 are compared directly with the kind's number, so they depend on the values of the
// kind constants. Filter 4 stands for the reference device, and any other value, 0 included,
// accepts every kind.
bool kind_accepted(std::uint32_t filter, std::int32_t kind) {
  switch (filter) {
    case 1:
    case 2:
    case 3:
      return kind == static_cast<std::int32_t>(filter);
    case 4:
      return kind == kind_ref;
    default:
      return true;
  }
}

// Unused slots of a table row hold D3DFMT_UNKNOWN.
template <std::size_t n>
std::span<const D3DFORMAT> used(const D3DFORMAT (&row)[n]) {
  // A full row has no D3DFMT_UNKNOWN, so the search stops at its end and the span covers all of
  // it; a row holding just D24S8 gives a span of 1. The span points into the table and copies
  // nothing.
  const auto end = std::find(std::begin(row), std::end(row), D3DFMT_UNKNOWN);
  return {std::begin(row), end};
}

}  // namespace

void DeviceMode::create(const DeviceModeRequest& request) {
  log("--- begin DeviceMode::create() ---");
  log("askable adapter is %d", static_cast<int>(request.adapter));
  log("searching for ascable adapter...");
  const AdapterCaps* found = find_adapter(request.adapter);
  if (found == nullptr) NURAX_THROW(Exception, "d3d::DeviceMode::create. Invalid adapter number.");
  log("ascable adapter was found");
  log("- searching for best valid device...");
  for (const auto& device : found->devices) {
    log("checking next device...");
    if (check_device(request, *found, *device)) {
      device_kind = device->kind;
      // A pure device is a wish, not a condition: a device without the capability is still
      // accepted, with the flag off.
      pure_device = request.pure_device && (device->caps.DevCaps & D3DDEVCAPS_PUREDEVICE) != 0;
      log("valid device was founded");
      log("--- end DeviceMode::create() ---");
      return;
    }
    log("invalid device. skipping...");
  }
  NURAX_THROW(Exception, "d3d::DeviceMode::create. No one valid Direct3D devices can be found.");
}

// False means only that this device does not fit, and create goes on to the next one.
bool DeviceMode::check_device(const DeviceModeRequest& request, const AdapterCaps& adapter_caps,
                              const DeviceCaps& device) {
  log("checking device type...");
  if (!kind_accepted(request.device_kind_filter, device.kind)) return false;
  log("device type (%d) valid", static_cast<int>(device.kind));
  window = request.window;

  log("searching for valid adapter pixel format...");
  back_buffer_format = choose_pixel_format(request, adapter_caps, device);
  if (back_buffer_format == D3DFMT_UNKNOWN) return false;
  log("selected pixel format is %s", format_name(back_buffer_format));

  log("searching for valid adapter mode...");
  width = request.width;
  height = request.height;
  if (!request.full_screen || request.refresh_policy == 0) {
    refresh_rate = 0;
  } else if (request.refresh_policy == 1) {
    refresh_rate = 0;
    // Policy 1 takes the highest rate listed for this exact size and format: with 60, 75 and 85 it
    // yields 85. In full screen choose_pixel_format has already found at least one such mode.
    for (const AdapterMode& mode : adapter_caps.modes) {
      if (mode.width == width && mode.height == height && mode.format == back_buffer_format) {
        refresh_rate = std::max(refresh_rate, mode.refresh_rate);
      }
    }
  }
  log("selected adapter mode is %dx%dx%s@%d", static_cast<int>(width), static_cast<int>(height),
      format_name(back_buffer_format), static_cast<int>(refresh_rate));

  full_screen = request.full_screen;
  back_buffer_count = request.back_buffer_count;

  log("getting capabilities for selected pixel format");
  // choose_pixel_format found the format among the kind's back buffers.
  const BackBufferCaps& caps = *device.back_buffer(back_buffer_format);

  log("searching for valid multisampling type...");
  multisample_type = choose_multisample(request, caps);
  log("selected multisampling type is %d", static_cast<int>(multisample_type));

  log("searching for valid depth buffer format...");
  depth_format = choose_depth_format(request, caps);
  // An unknown format is acceptable only for preference 0, which asks for no depth buffer.
  // Otherwise the device is rejected.
  if (depth_format == D3DFMT_UNKNOWN && request.depth_preference != 0) return false;
  log("selected depth buffer type is %s", format_name(depth_format));

  lockable_back_buffer = request.lockable_back_buffer;
  return true;
}

// In a window the format row and the requested size play no part: the desktop's own mode must be
// listed and usable as a back buffer. In full screen the first usable format of the row wins.
// D3DFMT_UNKNOWN, also returned for a row outside the table, makes check_device reject the device.
D3DFORMAT DeviceMode::choose_pixel_format(const DeviceModeRequest& request, const AdapterCaps& adapter_caps,
                                          const DeviceCaps& device) const {
  if (!request.full_screen) {
    log("running in windowed mode...");
    const D3DDISPLAYMODE& desktop = adapter_caps.current_mode;
    log("checking adapter mode...");
    return has_mode(adapter_caps, device, desktop.Width, desktop.Height, desktop.Format) ? desktop.Format
                                                                                         : D3DFMT_UNKNOWN;
  }
  log("running in fullscreen mode...");
  log("enumerating pixel formats...");
  if (request.pixel_format_row >= std::size(pixel_format_rows)) return D3DFMT_UNKNOWN;
  for (const D3DFORMAT format : used(pixel_format_rows[request.pixel_format_row])) {
    if (has_mode(adapter_caps, device, request.width, request.height, format)) return format;
  }
  return D3DFMT_UNKNOWN;
}

// Requires both a back buffer record for the format, which check_device later dereferences, and an
// adapter mode of that size. Refresh rates are not compared.
bool DeviceMode::has_mode(const AdapterCaps& adapter_caps, const DeviceCaps& device, std::uint32_t mode_width,
                          std::uint32_t mode_height, D3DFORMAT format) {
  if (device.back_buffer(format) == nullptr) return false;
  return std::any_of(adapter_caps.modes.begin(), adapter_caps.modes.end(), [&](const AdapterMode& mode) {
    return mode.width == mode_width && mode.height == mode_height && mode.format == format;
  });
}

// Policy 1 takes the highest type recorded for the back buffer format, so 2 and 4 samples give 4.
// The empty test protects the dereference of max_element's result.
D3DMULTISAMPLE_TYPE DeviceMode::choose_multisample(const DeviceModeRequest& request, const BackBufferCaps& caps) {
  log("enumerating multisampling types...");
  if (request.multisample_policy != 1 || caps.multisample_types.empty()) return D3DMULTISAMPLE_NONE;
  return *std::max_element(caps.multisample_types.begin(), caps.multisample_types.end());
}

// The group's order decides, not the order of the capabilities. If D16 and D24S8 are supported,
// row 0 gives D24S8 for preference 1, after D32 and D24X8 fail, and D16 for preference 2.
D3DFORMAT DeviceMode::choose_depth_format(const DeviceModeRequest& request, const BackBufferCaps& caps) {
  log("enumerating depth buffer formats...");
  if (request.depth_preference == 0) return D3DFMT_UNKNOWN;
  const DepthGroup* group = depth_group(request.depth_preference);
  if (group == nullptr || request.depth_row >= depth_rows) return D3DFMT_UNKNOWN;
  for (const D3DFORMAT format : used((*group)[request.depth_row])) {
    if (std::find(caps.depth_formats.begin(), caps.depth_formats.end(), format) != caps.depth_formats.end()) {
      return format;
    }
  }
  return D3DFMT_UNKNOWN;
}

}  // namespace nurax::g::d3d
