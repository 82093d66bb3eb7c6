// Writes small ".a3d" animations of textured quads: the sample the tests
// load and the large files the parsing benchmark reads.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "a3d/controllers/transformation_controller.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"

namespace nurax::a3d_sample {

struct QuadSample {
  std::int32_t objects = 1;
  float size = 64;
  float distance = 100;  // moved along x ...
  float seconds = 2;     // ... over this time
  std::string texture = "quad.png";
};

// The file's bytes: version 7, every object a version 6 static mesh quad
// with its first map naming the texture and a position track.
inline std::string write_quad_sample(const QuadSample& sample) {
  std::stringbuf buffer(std::ios::out | std::ios::binary);
  io::OStream out(&buffer);
  out.write_header();
  const auto i32 = [&out](std::int32_t value) { out.write_int32(value); };
  const auto u8 = [&out](std::uint8_t value) { out.write_value(value); };
  const auto f32 = [&out](float value) { out.write_value(value); };
  const auto map = [&](const std::string& texture) {
    i32(2);
    out.write_block(texture);
    out.write_int32(std::uint32_t{0});  // frames
    u8(1);
    u8(1);
    out.write_int32(std::uint32_t{0});  // controllers
  };
  i32(7);
  out.write_int32(static_cast<std::uint32_t>(sample.objects));
  for (std::int32_t n = 0; n < sample.objects; ++n) {
    i32(6);
    // Geometry version 2: indices, vertices, centre.
    i32(2);
    out.write_int32(std::uint32_t{6});
    for (const int index : {0, 1, 2, 0, 2, 3}) out.write_value(static_cast<std::uint16_t>(index));
    out.write_int32(std::uint32_t{4});
    const float s = sample.size;
    const float corners[4][4] = {{0, 0, 0, 0}, {s, 0, 1, 0}, {s, s, 1, 1}, {0, s, 0, 1}};
    for (const auto& c : corners) {
      i32(0);
      f32(c[0]);
      f32(c[1]);
      f32(0);
      f32(c[2]);
      f32(c[3]);
      out.write_int32(std::uint32_t{0xFFFFFFFF});
    }
    f32(s / 2);
    f32(s / 2);
    f32(0);
    i32(0);  // no morph
    // Material version 6.
    i32(6);
    f32(1);
    i32(0);
    out.write_int32(std::uint32_t{0});
    for (const std::int32_t v : {0, 255, 255, 255}) i32(v);
    u8(1);
    map(sample.texture);
    map("");
    g::TransformationController transformation;
    auto track = RefPtr<g::LinearVector3Track>(new g::LinearVector3Track);
    track->insert({{0, 0, 0}, 0});
    track->insert({{sample.distance, 0, 0}, sample.seconds});
    track->set_first_time(0);
    track->set_last_time(sample.seconds);
    transformation.set_position_keys(track);
    transformation.set_matrix(math::Matrix4::identity());
    // Stays at the end once there.
    transformation.set_wrap_mode(g::Controller::wrap_clamp);
    transformation.save(out);
    g::DiscreteTransformationController().save(out);
    u8(0);  // not a sprite
    i32(0);
    out.write_block(std::string_view());
    out.write_block("quad");
    i32(0);  // static mesh
    f32(1);
    out.write_int32(std::uint32_t{0});
  }
  i32(0);  // named transformations
  i32(0);  // cameras
  io::write_shared(out, boost::shared_ptr<g::DiscreteInterpolator<g::DiscreteKey<std::string>>>());
  u8(0);
  i32(-1);
  i32(-1);
  // Fog: version, controllers, enabled, density, colour.
  i32(0);
  out.write_int32(std::uint32_t{0});
  u8(0);
  f32(0);
  out.write_int32(std::uint32_t{0});
  return buffer.str();
}

}  // namespace nurax::a3d_sample
