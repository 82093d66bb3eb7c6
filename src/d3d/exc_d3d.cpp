/*
 * Turns failed Direct3D results into ExcD3d exceptions, whose default message is the result's
 * name, cut if necessary so that it and its closing zero fit in message_size bytes.
 */
#include "d3d/exc_d3d.h"

#include <algorithm>
#include <cstring>

namespace nurax::g::d3d {

void ExcD3d::default_message(char* buffer) const {
  const char* name = platform::DXGetErrorString(result);
  const std::size_t length = std::min(std::strlen(name), static_cast<std::size_t>(message_size - 1));
  std::memcpy(buffer, name, length);
  buffer[length] = '\0';
}

void check_res(platform::HRESULT result) {
  if (result >= 0 || result == platform::D3DERR_DEVICELOST || result == platform::D3DERR_DEVICENOTRESET) return;
  NURAX_THROW(ExcD3d, result);
}

}  // namespace nurax::g::d3d
