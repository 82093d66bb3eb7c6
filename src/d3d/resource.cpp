/*
 * Ties each Resource to its device's list; the weak token shows whether the device still exists,
 * so a vanished one isn't called.
 */
#include "d3d/resource.h"

#include "d3d/device.h"

namespace nurax::g::d3d {

// During construction on_attach resolves to Resource's own empty version, not to a derived
// override.
Resource::Resource(Device* device) { set_device(device); }

Resource::~Resource() {
  if (device_alive()) device_->remove_resource(this);
}

void Resource::set_device(Device* device) {
  if (device == device_) return;
  if (device_alive()) {
    free_video_mem();
    device_->remove_resource(this);
  }
  device_ = device;
  device_alive_.reset();
  if (device_ == nullptr) return;
  device_alive_ = device_->alive_token();
  device_->add_resource(this);
  on_attach();
}

ResourceD3D::~ResourceD3D() { release_d3d_resource(); }

void ResourceD3D::set_d3d_resource(platform::IDirect3DResource9* resource) {
  if (d3d_resource_ != nullptr) d3d_resource_->Release();
  d3d_resource_ = resource;
}

}  // namespace nurax::g::d3d
