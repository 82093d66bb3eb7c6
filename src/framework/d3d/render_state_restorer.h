// Puts one render state back when a draw ends, also when it ends by an
// exception.
#pragma once

#include <cstdint>

#include "d3d/device.h"

namespace Lark {

class RenderStateRestorer {
 public:
  RenderStateRestorer(nurax::g::d3d::Device& device, nurax::platform::D3DRENDERSTATETYPE state)
      : mDevice(device), mState(state), mSaved(device.render_state_val(state)) {}
  RenderStateRestorer(const RenderStateRestorer&) = delete;
  RenderStateRestorer& operator=(const RenderStateRestorer&) = delete;
  ~RenderStateRestorer() {
    if (mDevice.render_state_val(mState) != mSaved) mDevice.set_render_state(mState, mSaved);
  }

 private:
  nurax::g::d3d::Device& mDevice;
  nurax::platform::D3DRENDERSTATETYPE mState;
  std::uint32_t mSaved;
};

}  // namespace Lark
