// A compiled vertex shader with its pixel shader, as the shader dictionary
// holds them. Streams store one record per pair; the shaders themselves are
// compiled again from their ShaderType, so the record holds only a version.
#pragma once

#include <boost/shared_ptr.hpp>

#include "foundation/stream/io_object.h"
#include "platform/d3d9/vertex_buffer.h"

namespace nurax::g::d3d {

class ShaderPair : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::g::d3d::ShaderPair";

  void save(io::OStream& out) const override;
  // Any version byte is accepted.
  void load(io::IStream& in) override;

  boost::shared_ptr<platform::IDirect3DVertexShader9> vertex_shader;
  boost::shared_ptr<platform::IDirect3DPixelShader9> pixel_shader;
};

}  // namespace nurax::g::d3d
