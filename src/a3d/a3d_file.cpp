/*
 * Builds an animation from its stored form in a stream, from objects through named transformations
 * and cameras to fog. read_animation calls read_object, which hands the stream in turn to the
 * readers for geometry, morph, material and maps. Those parts begin with a version word of their
 * own that decides which fields follow, so the reads must stay in file order, and a skipped or
 * extra read shifts everything after it. Failure is carried by the stream's state: loops stop on
 * it, what was read before stays in the animation, and the caller gets the stream back to test.
 */
#include "a3d/a3d_file.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "a3d/controllers/texture_animation_controller.h"
#include "a3d/controllers/texture_transformation_controller.h"
#include "a3d/controllers/visibility_controller.h"
#include "a3d/io_factories.h"
#include "a3d/sprite_conversion.h"
#include "foundation/stream/shared_io.h"

namespace nurax::lark::a3d {

namespace {

// A count of this value announces the real count in the next u32.
constexpr std::uint32_t long_count_mark = 0xFFFFFFFE;

// The stored vertex: its version word is not used.
struct StoredVertex {
  std::int32_t version;
  float x, y, z, u, v;
  std::uint32_t colour;
};
// 4 + 5 * 4 + 4 = 28 bytes, with no padding, so an array of these can match the stored records.
static_assert(sizeof(StoredVertex) == 28);

struct StoredPoint {
  float x, y, z;
};
static_assert(sizeof(StoredPoint) == 12);

std::int32_t read_i32(io::IStream& in) {
  std::int32_t value = 0;
  in.read_int32(value);
  return value;
}

// The value starts as the fallback, so a read that stores nothing leaves that answer. Any non-zero
// byte counts as true.
bool read_flag(io::IStream& in, bool fallback) {
  std::uint8_t value = fallback ? 1 : 0;
  in.read_value(value);
  return value != 0;
}

std::string read_text(io::IStream& in) {
  std::string text;
  in.read_string(text);
  return text;
}

// The element count of a counted list; 0 once the stream failed.
std::uint64_t read_count(io::IStream& in) {
  std::uint32_t count = 0;
  in.read_int32(count);
  // A stored 0xFFFFFFFE followed by 70000 gives 70000; any other first word is itself the count.
  if (count == long_count_mark) {
    count = 0;
    in.read_int32(count);
  }
  return in.good() ? count : 0;
}

// With `wide` the file holds 32-bit indices, which are cut to their low 16 bits: 0x00000105 stays
// 0x0105. The count comes first in both forms.
std::vector<std::uint16_t> read_indices(io::IStream& in, bool wide) {
  const std::uint64_t count = read_count(in);
  std::vector<std::uint16_t> indices;
  if (!wide) {
    in.read_elements(indices, count);
    return indices;
  }
  std::vector<std::uint32_t> stored;
  in.read_elements(stored, count);
  // Sized by the elements held, not by the count the file claims.
  indices.reserve(stored.size());
  for (const std::uint32_t index : stored) indices.push_back(static_cast<std::uint16_t>(index & 0xFFFF));
  return indices;
}

std::vector<Vertex> read_vertices(io::IStream& in) {
  std::vector<StoredVertex> stored;
  in.read_elements(stored, read_count(in));
  std::vector<Vertex> vertices;
  vertices.reserve(stored.size());
  for (const StoredVertex& s : stored) vertices.push_back({s.x, s.y, s.z, s.u, s.v, s.colour});
  return vertices;
}

// The middle of the vertices' box; `fallback` without vertices.
math::Vector3<float> box_centre(const std::vector<Vertex>& vertices, const math::Vector3<float>& fallback) {
  if (vertices.empty()) return fallback;
  Vertex lo = vertices.front();
  Vertex hi = vertices.front();
  for (const Vertex& v : vertices) {
    lo.x = std::min(lo.x, v.x);
    lo.y = std::min(lo.y, v.y);
    lo.z = std::min(lo.z, v.z);
    hi.x = std::max(hi.x, v.x);
    hi.y = std::max(hi.y, v.y);
    hi.z = std::max(hi.z, v.z);
  }
  // The middle of the extremes, not the average: x values -2, 5 and 6 give 2.
  return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
}

// Reads the list into `names` one string at a time: every string costs at
// least its 4-byte length, so a damaged count stops with the data.
std::vector<std::string> read_names(io::IStream& in) {
  const std::uint64_t count = read_count(in);
  std::vector<std::string> names;
  for (std::uint64_t i = 0; i < count && in.good(); ++i) {
    std::string name = read_text(in);
    // A name whose read failed is dropped; the names before it are kept.
    if (!in.good()) break;
    names.push_back(std::move(name));
  }
  return names;
}

// Versions 0 and 1 store wide indices, later ones 16-bit. A centre is stored from version 1;
// before that it is computed, which needs the vertices to be set first. If the stored centre can't
// be read whole, the mesh keeps the one it had.
void read_geometry(io::IStream& in, Mesh& mesh) {
  const std::int32_t version = read_i32(in);
  mesh.set_indices(read_indices(in, version < 2));
  mesh.set_vertices(read_vertices(in));
  if (version >= 1) {
    StoredPoint centre{};
    if (in.read_exact(&centre, sizeof centre)) mesh.set_centre({centre.x, centre.y, centre.z});
  } else {
    mesh.set_centre(box_centre(mesh.vertices(), mesh.centre()));
  }
}

// Version 1 has wide indices and no centres, version 2 adds centres, version 3 narrows the
// indices. At version 0 or below nothing follows the version word, not even the controlled
// object's state. Frames and centres are appended to what the morph already holds.
void read_morph(io::IStream& in, MeshMorph& morph) {
  const std::int32_t version = read_i32(in);
  if (version <= 0) return;
  const std::uint64_t frame_count = read_count(in);
  for (std::uint64_t i = 0; i < frame_count && in.good(); ++i) {
    std::vector<Vertex> frame = read_vertices(in);
    if (!in.good()) break;
    morph.frames().push_back(std::move(frame));
  }
  morph.frame_track().load(in);
  morph.set_indices(read_indices(in, version < 3));
  if (version >= 2) {
    std::vector<StoredPoint> centres;
    in.read_elements(centres, read_count(in));
    for (const StoredPoint& c : centres) morph.centres().push_back({c.x, c.y, c.z});
  } else {
    // One centre per frame, in frame order, as the file has none.
    for (const auto& frame : morph.frames()) morph.centres().push_back(box_centre(frame, {}));
  }
  morph.g::ControlledObj::load(in);
}

void add_named_frames(Map& map, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    TextureFrame frame;
    frame.name = name;
    map.texture_frames().push_back(std::move(frame));
  }
}

void read_map(io::IStream& in, Map& map) {
  const std::int32_t version = read_i32(in);
  map.set_texture_name(read_text(in));
  if (version >= 2) {
    const std::uint64_t count = read_count(in);
    for (std::uint64_t i = 0; i < count && in.good(); ++i) {
      const std::int32_t frame_version = read_i32(in);
      TextureFrame frame;
      in.read_string(frame.name);
      in.read_value(frame.u0).read_value(frame.v0).read_value(frame.u1).read_value(frame.v1);
      // Sizes come before offsets in the file.
      in.read_int32(frame.width).read_int32(frame.height).read_int32(frame.offset_x).read_int32(frame.offset_y);
      // Version 1 frames carry 16 more bytes; they must be consumed or the next frame would start
      // inside them.
      if (frame_version == 1) {
        char unused[16];
        in.read_exact(unused, sizeof unused);
      }
      if (!in.good()) break;
      map.texture_frames().push_back(std::move(frame));
    }
  } else {
    add_named_frames(map, read_names(in));
  }
  if (version >= 1) {
    // Two separate statements, because the order in which call arguments are evaluated is not
    // fixed and u is stored before v.
    const bool wrap_u = read_flag(in, true);
    const bool wrap_v = read_flag(in, true);
    map.set_wrap(wrap_u, wrap_v);
  }
  map.g::ControlledObj::load(in);
}

bool is_texture_controller(const g::Controller* controller) {
  return dynamic_cast<const TextureTransformationController*>(controller) != nullptr ||
         dynamic_cast<const TextureAnimationController*>(controller) != nullptr ||
         dynamic_cast<const DiscreteTextureTransformationController*>(controller) != nullptr;
}

// Before version 6 the texture name, frame names and texture controllers are stored with the
// material itself, and this moves them into its first map. From version 6 the two maps are stored
// whole at the end.
void read_material(io::IStream& in, Material& material) {
  const std::int32_t version = read_i32(in);
  if (version < 6) material.map().set_texture_name(read_text(in));
  float alpha = material.alpha();
  in.read_value(alpha);
  material.set_alpha(alpha);
  std::int32_t draw_mode = 0;
  if (version >= 1) draw_mode = read_i32(in);
  // Before version 3 a draw mode other than 0, 1 or 2 becomes 0; later versions keep the stored
  // number.
  if (version < 3 && draw_mode != 0 && draw_mode != 1 && draw_mode != 2) draw_mode = 0;
  material.set_draw_mode(draw_mode);
  if (version >= 2 && version <= 5) {
    material.map().texture_frames().clear();
    add_named_frames(material.map(), read_names(in));
  }
  material.g::ControlledObj::load(in);
  RgbaI colour{255, 255, 255, 255};
  if (version >= 4) {
    // The word before red is read just to step over it; alpha stays 255.
    read_i32(in);
    colour.red = read_i32(in);
    colour.green = read_i32(in);
    colour.blue = read_i32(in);
  }
  material.set_stored_diffuse_color(colour);
  material.set_cull_none(version >= 5 ? read_flag(in, true) : true);
  if (version >= 6) {
    read_map(in, material.map());
    read_map(in, material.second_map());
    return;
  }
  // Gathered first, since removing a controller while walking the material's list would disturb
  // the walk. The shared pointers here also keep each one alive during the move.
  std::vector<boost::shared_ptr<g::Controller>> moved;
  for (const auto& controller : material.controllers()) {
    if (is_texture_controller(controller.get())) moved.push_back(controller);
  }
  for (const auto& controller : moved) {
    material.map().add_controller(controller);
    material.remove_controller(controller.get());
  }
}

// Stands in for the mode missing before version 5. Geometry and morph must already be read; static
// indices win if both have some.
std::int32_t derived_render_mode(const Object& object) {
  if (!object.mesh().indices().empty()) return Object::render_static_mesh;
  if (!object.morph().indices().empty()) return Object::render_morph_mesh;
  return Object::render_nothing;
}

}  // namespace

io::IStream& read_object(io::IStream& in, Object& object) {
  const std::int32_t version = read_i32(in);
  read_geometry(in, object.mesh());
  read_morph(in, object.morph());
  read_material(in, object.material());
  object.transformation().load(in);
  g::DiscreteTransformationController sprite_track;
  bool sprite = false;
  if (version >= 1 && version <= 6) {
    // The track is in the file whether or not the flag after it is set, so it is read in either
    // case.
    sprite_track.load(in);
    sprite = read_flag(in, false);
  }
  if (version >= 2 && version <= 5) {
    boost::shared_ptr<VisibilityController> visibility;
    io::read_shared(in, visibility);
    if (visibility) object.add_controller(visibility);
  }
  if (version >= 3) {
    object.set_depth_bias(read_i32(in));
    object.set_transformation_name(read_text(in));
  }
  if (version >= 4) object.set_name(read_text(in));
  object.set_render_mode(version >= 5 ? read_i32(in) : derived_render_mode(object));
  if (version >= 6) {
    float visibility = object.visibility();
    in.read_value(visibility);
    object.set_visibility(visibility);
    object.g::ControlledObj::load(in);
  }
  // Left until the object's other fields are read, as the conversion works on the object itself.
  if (version <= 6 && sprite) convert_sprite_track(object, sprite_track);
  return in;
}

io::IStream& read_animation(io::IStream& in, Animation& animation) {
  // Comes before the reads below that create shared objects from the stream.
  register_io_factories();
  animation.clear();
  const std::int32_t version = read_i32(in);
  std::uint32_t object_count = 0;
  // A plain count: the long count mark has no meaning here.
  in.read_int32(object_count);
  for (std::uint32_t i = 0; i < object_count && in.good(); ++i) {
    auto object = boost::shared_ptr<Object>(new Object());
    // Added before it is read, so an object cut short by a failure stays in the list, unlike a
    // transformation or camera.
    animation.objects().push_back(object);
    read_object(in, *object);
  }
  if (version >= 1) {
    animation.transformations().clear();
    const std::int32_t count = read_i32(in);
    for (std::int32_t i = 0; i < count && in.good(); ++i) {
      std::string name = read_text(in);
      g::TransformationController transformation;
      transformation.load(in);
      if (!in.good()) break;
      // Erased first because emplace keeps an existing entry; this way the last of two equal names
      // wins.
      animation.transformations().erase(name);
      animation.transformations().emplace(std::move(name), transformation);
    }
  }
  animation.forget_current_camera();
  // Version 2 alone has a single optional camera without a name. It is stored as "camera_1", with
  // a switch whose one key and both end times are 0.
  if (version == 2 && read_flag(in, false)) {
    auto camera = boost::shared_ptr<Camera>(new Camera());
    animation.cameras()["camera_1"] = camera;
    camera->load(in);
    if (!animation.camera_switch()) {
      animation.set_camera_switch(boost::shared_ptr<Animation::CameraSwitch>(new Animation::CameraSwitch()));
    }
    Animation::CameraSwitch& camera_switch = *animation.camera_switch();
    camera_switch.insert({"camera_1", 0.0f});
    camera_switch.set_first_time(0.0f);
    camera_switch.set_last_time(0.0f);
  }
  // From version 3 cameras are a named list followed by their switch. A zero or negative count
  // gives no cameras, and the switch is set even when it is null.
  if (version >= 3) {
    animation.cameras().clear();
    const std::int32_t count = read_i32(in);
    for (std::int32_t i = 0; i < count && in.good(); ++i) {
      std::string name = read_text(in);
      boost::shared_ptr<Camera> camera;
      io::read_shared(in, camera);
      if (!in.good()) break;
      animation.cameras()[std::move(name)] = camera;
    }
    boost::shared_ptr<Animation::CameraSwitch> camera_switch;
    io::read_shared(in, camera_switch);
    animation.set_camera_switch(camera_switch);
  }
  // The flag's byte exists from version 4; the short circuit keeps older files from losing a byte
  // here.
  animation.set_use_render_ut(version >= 4 && read_flag(in, false));
  animation.reset_render_chunks();
  if (version >= 6) {
    // Read into locals to fix their order; older files get -1 for both.
    const std::int32_t first = read_i32(in);
    const std::int32_t second = read_i32(in);
    animation.set_stored_values(first, second);
  } else {
    animation.set_stored_values(-1, -1);
  }
  Fog& fog = animation.fog();
  if (version >= 7) {
    read_i32(in);
    fog.g::ControlledObj::load(in);
    fog.set_enabled(read_flag(in, fog.enabled()));
    float density = fog.density();
    in.read_value(density);
    fog.set_density(density);
    std::uint32_t packed = 0;
    // Alpha is the top byte, then red, green and blue: 0x80FF4020 gives red 255, green 64, blue
    // 32, alpha 128. After a failed read the fog keeps its colour.
    if (in.read_int32(packed).good()) {
      fog.set_stored_color({static_cast<std::int32_t>((packed >> 16) & 0xFF),
                            static_cast<std::int32_t>((packed >> 8) & 0xFF), static_cast<std::int32_t>(packed & 0xFF),
                            static_cast<std::int32_t>(packed >> 24)});
    }
  } else {
    fog.set_enabled(false);
  }
  return in;
}

}  // namespace nurax::lark::a3d
