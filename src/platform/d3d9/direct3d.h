// The Direct3D object: the one adapter (the display SDL drives), its
// display modes and capabilities, format checks and device creation.
#pragma once

#include "platform/d3d9/d3d_object.h"

namespace nurax::platform {

class IDirect3DDevice9;

class IDirect3D9 : public D3DObject {
 public:
  UINT GetAdapterCount();
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier);
  // The display's modes in X8R8G8B8 (the only display format offered).
  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format);
  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* display_mode);
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* display_mode);
  // The hardware device offers transformation and lighting; the reference
  // rasteriser is not available.
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, D3DFORMAT back_buffer_format,
                          BOOL windowed);
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                            D3DRESOURCETYPE resource_type, D3DFORMAT format);
  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                 D3DFORMAT render_target_format, D3DFORMAT depth_format);
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                     D3DMULTISAMPLE_TYPE multisample, DWORD* quality_levels);
  // Opens an OpenGL 3.3 context on the focus window (a window of window.h).
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behaviour,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);

  IDirect3D9() = default;
};

// Null without a display.
IDirect3D9* Direct3DCreate9(UINT sdk_version);

// The capabilities of the device this stand-in provides.
D3DCAPS9 device_caps();

}  // namespace nurax::platform
