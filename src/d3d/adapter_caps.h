// What the enumeration found of each adapter: its display modes, the device
// kinds it offers, and per device kind the usable back-buffer formats with
// their depth formats, multisample types and format-equivalence tables.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/d3d9/direct3d.h"

namespace nurax::g::d3d {

// Device kinds: 0 the reference rasteriser; hardware with 1 software,
// 2 mixed, 3 hardware vertex processing.
inline constexpr std::int32_t kind_ref = 0;
inline constexpr std::int32_t kind_software_vp = 1;
inline constexpr std::int32_t kind_mixed_vp = 2;
inline constexpr std::int32_t kind_hardware_vp = 3;

// D3DDEVTYPE_HAL for the hardware kinds, D3DDEVTYPE_REF for any other value.
platform::D3DDEVTYPE device_type(std::int32_t kind);

// The tables of BackBufferCaps::equivalents, by resource type and usage.
enum EquivalenceTable : std::size_t {
  texture_plain,
  texture_render_target,
  texture_depth_stencil,
  cube_plain,
  cube_render_target,
  cube_depth_stencil,
  volume_plain,
  equivalence_table_count
};

using FormatMap = std::map<platform::D3DFORMAT, platform::D3DFORMAT>;

struct AdapterMode {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t refresh_rate = 0;
  platform::D3DFORMAT format = platform::D3DFMT_UNKNOWN;
};

struct BackBufferCaps {
  platform::D3DFORMAT format = platform::D3DFMT_UNKNOWN;
  std::vector<platform::D3DMULTISAMPLE_TYPE> multisample_types;
  std::vector<platform::D3DFORMAT> depth_formats;
  // For a requested format, the one the device really supports (0: none);
  // filled by update_pel_equs when a device is created.
  std::array<FormatMap, equivalence_table_count> equivalents;
  std::uint32_t adapter = 0;
  std::int32_t kind = kind_ref;

  void examine(platform::IDirect3D9& direct3d, std::uint32_t adapter_ordinal, std::int32_t device_kind,
               platform::D3DFORMAT back_buffer_format);
};

struct DeviceCaps {
  std::int32_t kind = kind_ref;
  // Replaced by the created device's own caps (Device::create).
  platform::D3DCAPS9 caps;
  std::vector<std::unique_ptr<BackBufferCaps>> back_buffers;

  void examine(platform::IDirect3D9& direct3d, std::uint32_t adapter, std::int32_t device_kind);
  // The record of a format; null when the kind cannot use it.
  BackBufferCaps* back_buffer(platform::D3DFORMAT format) const;
};

struct AdapterCaps {
  std::uint32_t ordinal = 0;
  platform::D3DADAPTER_IDENTIFIER9 identifier;
  platform::D3DDISPLAYMODE current_mode;
  std::vector<AdapterMode> modes;
  // Front to back: mixed, hardware, software vertex processing, reference
  // rasteriser (as far as offered), the order modes are chosen in.
  std::vector<std::unique_ptr<DeviceCaps>> devices;

  void examine(platform::IDirect3D9& direct3d, std::uint32_t adapter);
  // The record of a kind; null when the adapter does not offer it.
  DeviceCaps* device(std::int32_t kind) const;
};

}  // namespace nurax::g::d3d
