// The base of everything that holds Direct3D memory on a Device, and of
// those that own one Direct3D object.
#pragma once

#include <memory>

#include "platform/d3d9/d3d_object.h"

namespace nurax::g::d3d {

class Device;

// Each resource joins its device's list, so that the device can have all of
// them give up their default-pool memory before a reset; each re-creates
// that memory by itself the next time it is used.
class Resource {
 public:
  explicit Resource(Device* device);
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
  // Leaves the device's list (when the device still exists).
  virtual ~Resource();

  // Re-creates default-pool memory that is missing.
  virtual void restore() {}
  // Gives up default-pool memory before a reset.
  virtual void free_video_mem() {}
  // Called after the resource joined a device.
  virtual void on_attach() {}

  // Moves the resource to another device, giving up its memory on the old one.
  void set_device(Device* device);
  Device* device() const { return device_; }
  // False once the device is gone (it may go before its resources).
  bool device_alive() const { return device_ != nullptr && !device_alive_.expired(); }

 private:
  Device* device_ = nullptr;
  std::weak_ptr<const void> device_alive_;
};

// A resource with one Direct3D object of its own (one reference held).
class ResourceD3D : public Resource {
 public:
  using Resource::Resource;
  ~ResourceD3D() override;

 protected:
  platform::IDirect3DResource9* d3d_resource() const { return d3d_resource_; }
  // Takes over the caller's reference; releases the one held before.
  void set_d3d_resource(platform::IDirect3DResource9* resource);
  void release_d3d_resource() { set_d3d_resource(nullptr); }

 private:
  platform::IDirect3DResource9* d3d_resource_ = nullptr;
};

}  // namespace nurax::g::d3d
