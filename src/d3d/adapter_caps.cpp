/*
 * Probes what a Direct3D 9 adapter can do and records it as a tree. AdapterCaps::examine lists the
 * display modes, then builds a DeviceCaps for the device kinds worth keeping; that one tests
 * back-buffer formats and builds a BackBufferCaps for each accepted format, which in turn collects
 * depth formats and multisample types. Findings are logged as they come, and the lookups by kind
 * or format return pointers owned by the tree.
 */
#include "d3d/adapter_caps.h"

#include "d3d/d3d_log.h"
#include "d3d/formats.h"

namespace nurax::g::d3d {

using namespace platform;

namespace {

// The display formats whose modes are listed.
constexpr D3DFORMAT display_formats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A2R10G10B10,
                                         D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5};

constexpr D3DFORMAT back_buffer_candidates[] = {D3DFMT_R8G8B8,   D3DFMT_X8R8G8B8,    D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,
                                                D3DFMT_X4R4G4B4, D3DFMT_R3G3B2,      D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4,
                                                D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5};

constexpr D3DFORMAT depth_candidates[] = {D3DFMT_D32,     D3DFMT_D24X8, D3DFMT_D24S8,
                                          D3DFMT_D24X4S4, D3DFMT_D16,   D3DFMT_D15S1};

constexpr std::uint32_t multisample_type_count = 16;

// The last record inserted ends up first, so the least preferred one has to be added first.
template <class T>
void insert_front(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> record) {
  list.insert(list.begin(), std::move(record));
}

}  // namespace

D3DDEVTYPE device_type(std::int32_t kind) {
  return kind == kind_software_vp || kind == kind_mixed_vp || kind == kind_hardware_vp ? D3DDEVTYPE_HAL
                                                                                       : D3DDEVTYPE_REF;
}

// Appends to the lists without clearing them, so it expects a fresh record, as DeviceCaps::examine
// supplies.
void BackBufferCaps::examine(IDirect3D9& direct3d, std::uint32_t adapter_ordinal, std::int32_t device_kind,
                             D3DFORMAT back_buffer_format) {
  format = back_buffer_format;
  adapter = adapter_ordinal;
  kind = device_kind;
  const D3DDEVTYPE type = device_type(kind);
  log("enumerating depth buffers...\n");
  for (const D3DFORMAT depth : depth_candidates) {
    // Both tests are needed: the first asks whether the depth format is usable with this display
    // format, the second whether it can be paired with a render target. The back-buffer format
    // stands for the display format in both.
    if (SUCCEEDED(direct3d.CheckDeviceFormat(adapter, type, format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth)) &&
        SUCCEEDED(direct3d.CheckDepthStencilMatch(adapter, type, format, format, depth))) {
      log("found valid depth buffer format %s\n", format_name(depth));
      depth_formats.push_back(depth);
    }
  }
  log("enumerating multisampling types...\n");
  for (std::uint32_t n = 0; n < multisample_type_count; ++n) {
    const auto multisample = static_cast<D3DMULTISAMPLE_TYPE>(n);
    // Value 1 selects driver-defined quality levels rather than a sample count, so 0 and 2 to 15
    // are what gets tested.
    if (multisample == D3DMULTISAMPLE_NONMASKABLE) continue;
    if (SUCCEEDED(direct3d.CheckDeviceMultiSampleType(adapter, type, format, FALSE, multisample, nullptr))) {
      log("found valid multisampling type %d\n", static_cast<int>(n));
      multisample_types.push_back(multisample);
    }
  }
}

void DeviceCaps::examine(IDirect3D9& direct3d, std::uint32_t adapter, std::int32_t device_kind) {
  kind = device_kind;
  const D3DDEVTYPE type = device_type(kind);
  log("calling d3d_p->GetDeviceCaps()...\n");
  direct3d.GetDeviceCaps(adapter, type, &caps);
  // The software, mixed and hardware kinds all query D3DDEVTYPE_HAL, so hardware vertex figures
  // can show up here too and are removed by hand.
  if (kind == kind_software_vp && (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0) {
    // The record describes software vertex processing.
    caps.DevCaps &= ~D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.VertexProcessingCaps = 0;
    caps.MaxActiveLights = 0;
    caps.MaxUserClipPlanes = 0;
    caps.MaxVertexBlendMatrices = 0;
    caps.MaxVertexBlendMatrixIndex = 0;
  }
  log("Texture caps:\n");
  log((caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) != 0 ? " +cube_map\n" : " -cube_map\n");
  log((caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP) != 0 ? " +volume_map\n" : " -volume_map\n");
  log("enumerating back buffers...\n");
  for (const D3DFORMAT candidate : back_buffer_candidates) {
    // Display and back buffer share the candidate format, and FALSE asks for full-screen use. A
    // refused candidate gets no record, so back_buffer returns null for it.
    if (FAILED(direct3d.CheckDeviceType(adapter, type, candidate, candidate, FALSE))) continue;
    log("\nfound valid backbuffer format %s\n", format_name(candidate));
    log("--- examining backbuffer capabilities...\n");
    auto record = std::make_unique<BackBufferCaps>();
    record->examine(direct3d, adapter, kind, candidate);
    back_buffers.push_back(std::move(record));
  }
}

BackBufferCaps* DeviceCaps::back_buffer(D3DFORMAT format) const {
  for (const auto& record : back_buffers) {
    if (record->format == format) return record.get();
  }
  return nullptr;
}

void AdapterCaps::examine(IDirect3D9& direct3d, std::uint32_t adapter) {
  ordinal = adapter;
  log("calling d3d_p->GetAdapterIdentifier()...\n");
  direct3d.GetAdapterIdentifier(ordinal, 0, &identifier);
  log("Adapter Description = %s\n", identifier.Description);
  log("Adapter DeviceId = %d\n", static_cast<int>(identifier.DeviceId));
  log("Driver = %s\n", identifier.Driver);
  log("Driver Version = 0x0%08X\n", static_cast<unsigned>(identifier.DriverVersion & 0xFFFFFFFF));
  direct3d.GetAdapterDisplayMode(ordinal, &current_mode);

  log("calling d3d_p->GetAdapterModeCount()...\n");
  for (const D3DFORMAT format : display_formats) {
    const UINT count = direct3d.GetAdapterModeCount(ordinal, format);
    log("found %d adapter modes...\n", static_cast<int>(count));
    for (UINT j = 0; j < count; ++j) {
      D3DDISPLAYMODE mode;
      // An unreadable mode is skipped and j restarts for each format, so a position in modes need
      // not match the logged number.
      if (FAILED(direct3d.EnumAdapterModes(ordinal, format, j, &mode))) continue;
      modes.push_back({mode.Width, mode.Height, mode.RefreshRate, mode.Format});
      log("mode %d: %dx%dx%s@%d\n", static_cast<int>(j), static_cast<int>(mode.Width), static_cast<int>(mode.Height),
          format_name(mode.Format), static_cast<int>(mode.RefreshRate));
    }
  }

  const auto examined = [&](const char* text, std::int32_t kind) {
    log("%s", text);
    auto record = std::make_unique<DeviceCaps>();
    record->examine(direct3d, ordinal, kind);
    return record;
  };
  insert_front(devices, examined("\n-- examining REF device...\n", kind_ref));
  auto software = examined("\n-- examining HAL_SOFTWARE_VP device...\n", kind_software_vp);
  // The other hardware kinds would run the same format checks on the same HAL type, so there is no
  // point in examining them.
  if (software->back_buffers.empty()) return;  // no hardware kind is offered
  insert_front(devices, std::move(software));
  auto hardware = examined("\n-- examining HAL_HARDWARE_VP device...\n", kind_hardware_vp);
  // Without hardware transform and lighting, neither the hardware nor the mixed kind is kept,
  // leaving software, then reference. The flag can be tested on this record because it is cleared
  // for the software kind alone.
  if ((hardware->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) == 0) return;
  insert_front(devices, std::move(hardware));
  // With everything offered, inserting reference, software, hardware and mixed in turn gives kinds
  // 2, 3, 1, 0 from the front.
  insert_front(devices, examined("\n-- examining HAL_MIXED_VP device...\n", kind_mixed_vp));
}

DeviceCaps* AdapterCaps::device(std::int32_t kind) const {
  for (const auto& record : devices) {
    if (record->kind == kind) return record.get();
  }
  return nullptr;
}

}  // namespace nurax::g::d3d
