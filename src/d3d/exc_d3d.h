// The exception of a failed Direct3D call, and the check every guarded call
// of the wrapper passes its result through.
#pragma once

#include <cstdint>

#include "foundation/exception.h"
#include "platform/d3d9/error_names.h"

namespace nurax::g::d3d {

class ExcD3d : public Exception {
 public:
  explicit ExcD3d(platform::HRESULT result) noexcept : result(result) {}
  ExcD3d(const char* text, platform::HRESULT result) noexcept : Exception(text), result(result) {}

  // Without a text: the result's name ("D3DERR_INVALIDCALL").
  void default_message(char* buffer) const override;

  std::int32_t result;
};

// Passes successes and the lost-device results (drawing on a lost device
// goes on until the next present); raises ExcD3d, reported with its
// location, for every other failure.
void check_res(platform::HRESULT result);

}  // namespace nurax::g::d3d
