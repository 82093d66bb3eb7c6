/*
 * Answers an application's questions about a single OpenGL-backed adapter and creates devices on
 * it. Direct3DCreate9 gives out the object when a display is there. Its query methods compare a
 * request with the one desktop format, the hardware device type and the table behind gl_format_of,
 * and answer with a status code. Mode queries ask the window layer again on each call, and
 * GetDeviceCaps copies the record that device_caps builds. CreateDevice ends the path: it
 * allocates a device, starts it and hands it over only when the start succeeded.
 */
#include "platform/d3d9/direct3d.h"

#include <cstring>
#include <vector>

#include "platform/d3d9/device.h"
#include "platform/d3d9/formats.h"
#include "platform/d3d9/texture_limits.h"
#include "platform/window/display.h"

namespace nurax::platform {
namespace {

// The adapter offers the one desktop format.
constexpr D3DFORMAT display_format = D3DFMT_X8R8G8B8;

bool valid_adapter(UINT adapter, D3DDEVTYPE type) { return adapter == 0 && type == D3DDEVTYPE_HAL; }

// D3DFMT_UNKNOWN passes because Direct3D uses it to ask for whatever format the desktop has. The
// answer does not depend on windowed or full-screen use.
bool is_back_buffer_format(D3DFORMAT format) {
  return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_UNKNOWN;
}

}  // namespace

D3DCAPS9 device_caps() {
  D3DCAPS9 caps;
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
  caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
  // 4096 square and any aspect unless a test asks for older hardware's limits.
  const TextureLimits limits = texture_limits();
  // The power-of-two bit comes from the same limits as the sizes below, so an application sees one
  // consistent set.
  if (limits.power_of_two) caps.TextureCaps |= D3DPTEXTURECAPS_POW2;
  caps.MaxTextureWidth = limits.max_width;
  caps.MaxTextureHeight = limits.max_height;
  caps.MaxTextureAspectRatio = limits.max_aspect;
  caps.MaxTextureRepeat = 8192;
  caps.MaxTextureBlendStages = 4;
  caps.MaxSimultaneousTextures = 4;
  caps.MaxStreams = 1;
  caps.MaxStreamStride = 256;
  caps.MaxPrimitiveCount = 0xFFFFF;
  caps.MaxVertexIndex = 0xFFFFFF;
  caps.MaxPointSize = 1.0f;
  caps.MaxVertexW = 1e10f;
  caps.FVFCaps = 8;  // texture coordinate sets
  // Shader version 0.0 tells applications that there are no programmable shaders, so they keep to
  // the fixed-function pipeline.
  caps.VertexShaderVersion = D3DVS_VERSION(0, 0);
  caps.PixelShaderVersion = D3DPS_VERSION(0, 0);
  caps.NumSimultaneousRTs = 1;
  return caps;
}

UINT IDirect3D9::GetAdapterCount() { return 1; }

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) {
  if (adapter != 0 || identifier == nullptr) return D3DERR_INVALIDCALL;
  *identifier = D3DADAPTER_IDENTIFIER9{};
  // strcpy also writes the end mark, so each text must be shorter than the array it goes to.
  std::strcpy(identifier->Driver, "OpenGL 3.3 (SDL2)");
  std::strcpy(identifier->Description, "OpenGL display adapter");
  std::strcpy(identifier->DeviceName, "DISPLAY1");
  identifier->DriverVersion = 0x0001000000000000;
  return D3D_OK;
}

UINT IDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
  if (adapter != 0 || format != display_format) return 0;
  return static_cast<UINT>(display_modes().size());
}

HRESULT IDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* display_mode) {
  if (adapter != 0 || format != display_format || display_mode == nullptr) return D3DERR_INVALIDCALL;
  const std::vector<DisplayMode> modes = display_modes();
  // The list is fetched anew, so an index from an earlier count is checked again. With three
  // modes, 0 to 2 pass and 3 fails.
  if (mode >= modes.size()) return D3DERR_INVALIDCALL;
  *display_mode = {modes[mode].width, modes[mode].height, modes[mode].refresh_rate, display_format};
  return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* display_mode) {
  if (adapter != 0 || display_mode == nullptr) return D3DERR_INVALIDCALL;
  const DisplayMode desktop = desktop_display_mode();
  *display_mode = {desktop.width, desktop.height, desktop.refresh_rate, display_format};
  return D3D_OK;
}

// Bad arguments are judged before the device type: a null record gives D3DERR_INVALIDCALL even for
// a type that is not available.
HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  if (caps == nullptr || adapter != 0) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  *caps = device_caps();
  return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                    D3DFORMAT back_buffer_format, BOOL) {
  if (!valid_adapter(adapter, type)) return D3DERR_NOTAVAILABLE;
  return adapter_format == display_format && is_back_buffer_format(back_buffer_format) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                                      D3DRESOURCETYPE resource_type, D3DFORMAT format) {
  if (!valid_adapter(adapter, type) || adapter_format != display_format) return D3DERR_NOTAVAILABLE;
  const GlFormat f = gl_format_of(format);
  // Zero bytes per pixel is how gl_format_of marks a format outside its table.
  if (f.bytes_per_pixel == 0) return D3DERR_NOTAVAILABLE;
  // Depth usage is settled here, before the resource type is looked at. The next check refuses a
  // depth format without that usage, so D24S8 fails as a plain texture.
  if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) return f.depth ? D3D_OK : D3DERR_NOTAVAILABLE;
  if (f.depth) return D3DERR_NOTAVAILABLE;
  // R5G6B5 passes here as a render target, while L8 is accepted only without that usage.
  if ((usage & D3DUSAGE_RENDERTARGET) != 0 && !f.render_target) return D3DERR_NOTAVAILABLE;
  return resource_type == D3DRTYPE_TEXTURE || resource_type == D3DRTYPE_SURFACE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, D3DFORMAT,
                                           D3DFORMAT depth_format) {
  if (!valid_adapter(adapter, type) || adapter_format != display_format) return D3DERR_NOTAVAILABLE;
  return gl_format_of(depth_format).depth ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL,
                                               D3DMULTISAMPLE_TYPE multisample, DWORD* quality_levels) {
  if (!valid_adapter(adapter, type)) return D3DERR_NOTAVAILABLE;
  // Written before the type is judged, so a refused type also reports one level.
  if (quality_levels != nullptr) *quality_levels = 1;
  return multisample == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behaviour,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
  if (device == nullptr || parameters == nullptr) return D3DERR_INVALIDCALL;
  *device = nullptr;
  if (!valid_adapter(adapter, type)) return D3DERR_NOTAVAILABLE;
  // The window in the presentation parameters wins over the focus window.
  HWND window = parameters->hDeviceWindow != nullptr ? parameters->hDeviceWindow : focus_window;
  auto* created = new IDirect3DDevice9(this, window, behaviour);
  // Construction cannot return a status, so the part that can fail runs in start().
  const HRESULT result = created->start(*parameters);
  if (FAILED(result)) {
    // The device is let go through its reference count. The caller's pointer is still null from
    // above and never shows the failed device.
    created->Release();
    return result;
  }
  *device = created;
  return D3D_OK;
}

// Another SDK version gives null just as a missing display does. Each successful call makes a new
// object.
IDirect3D9* Direct3DCreate9(UINT sdk_version) {
  if (sdk_version != D3D_SDK_VERSION || !video_available()) return nullptr;
  return new IDirect3D9();
}

}  // namespace nurax::platform
