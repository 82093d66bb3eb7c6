// Reference counting of the Direct3D objects, and the base of everything
// that lives on a device. A resource holds a reference on its device, as on
// the original system, so the device (and its OpenGL context) outlives them.
#pragma once

#include <atomic>

#include "platform/d3d9/d3d9_types.h"

namespace nurax::platform {

class IDirect3DDevice9;

class D3DObject {
 public:
  D3DObject(const D3DObject&) = delete;
  D3DObject& operator=(const D3DObject&) = delete;

  virtual ULONG AddRef();
  // Deletes the object when the last reference goes.
  virtual ULONG Release();

 protected:
  D3DObject() = default;
  virtual ~D3DObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

class IDirect3DResource9 : public D3DObject {
 public:
  HRESULT GetDevice(IDirect3DDevice9** device);
  D3DPOOL pool() const { return pool_; }
  IDirect3DDevice9* device() const { return device_; }

 protected:
  // Default-pool resources are counted by the device: a reset needs them
  // gone. Parts of the device itself (its swap chain) and of another
  // resource (a texture's levels) are `attached`: they hold no reference on
  // the device and are not counted.
  IDirect3DResource9(IDirect3DDevice9* device, D3DPOOL pool, bool attached = false);
  ~IDirect3DResource9() override;

 private:
  IDirect3DDevice9* device_;
  D3DPOOL pool_;
  bool attached_;
};

}  // namespace nurax::platform
