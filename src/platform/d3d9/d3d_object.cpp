/*
 * Counts references on each object, and ties every unattached resource to its device from
 * construction to destruction.
 */
#include "platform/d3d9/d3d_object.h"

#include "platform/d3d9/device.h"

namespace nurax::platform {

ULONG D3DObject::AddRef() { return ++references_; }

ULONG D3DObject::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

IDirect3DResource9::IDirect3DResource9(IDirect3DDevice9* device, D3DPOOL pool, bool attached)
    : device_(device), pool_(pool), attached_(attached) {
  if (attached_) return;
  device_->AddRef();
  device_->resource_created(pool_);
}

IDirect3DResource9::~IDirect3DResource9() {
  if (attached_) return;
  // The device is told before its reference goes: Release may delete the device, after which
  // device_ must not be touched.
  device_->resource_destroyed(pool_);
  device_->Release();
}

HRESULT IDirect3DResource9::GetDevice(IDirect3DDevice9** device) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return D3D_OK;
}

}  // namespace nurax::platform
