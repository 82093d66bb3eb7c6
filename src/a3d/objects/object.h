// An object of an animation: its placement, material, static or morphing
// mesh (or sprite), visibility and the names it is found and linked by.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "a3d/controllers/controlled_obj.h"
#include "a3d/controllers/transformation_controller.h"
#include "a3d/objects/material.h"
#include "a3d/objects/mesh.h"
#include "a3d/objects/mesh_morph.h"

namespace nurax::lark::a3d {

// The static mesh, the morphing mesh and the material are all held by value at once, and the
// render mode says which way of drawing applies. Filling a mesh does not change the mode, and the
// mode does not check that its mesh has been filled, so whoever builds an object has to set both.
class Object : public g::ControlledObj {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::Object";

  // How the object is drawn.
  static constexpr std::int32_t render_static_mesh = 0;
  static constexpr std::int32_t render_morph_mesh = 1;
  static constexpr std::int32_t render_sprite = 2;
  static constexpr std::int32_t render_nothing = 3;

  g::TransformationController& transformation() { return transformation_; }
  const g::TransformationController& transformation() const { return transformation_; }
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  Mesh& mesh() { return mesh_; }
  const Mesh& mesh() const { return mesh_; }
  MeshMorph& morph() { return morph_; }
  const MeshMorph& morph() const { return morph_; }

  // Not above 0: neither advanced nor drawn.
  void set_visibility(float visibility) { visibility_ = visibility; }
  float visibility() const { return visibility_; }
  void set_depth_bias(std::int32_t bias) { depth_bias_ = bias; }
  std::int32_t depth_bias() const { return depth_bias_; }
  void set_transformation_name(std::string name) { transformation_name_ = std::move(name); }
  const std::string& transformation_name() const { return transformation_name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& name() const { return name_; }
  void set_render_mode(std::int32_t mode) { render_mode_ = mode; }
  std::int32_t render_mode() const { return render_mode_; }

  // Adds the material with its two maps and the character counts of both names to a fixed base.
  // Vertices, indices and morph frames are not counted, so the estimate does not grow with the
  // mesh.
  std::int32_t memory_size() const;

 private:
  // Starts above 0, so an object whose visibility is never set is still advanced and drawn.
  float visibility_ = 1.0f;
  g::TransformationController transformation_;
  Material material_;
  Mesh mesh_;
  MeshMorph morph_;
  std::int32_t depth_bias_ = 0;
  std::string transformation_name_;
  std::string name_;
  // A new object has empty meshes, so it draws nothing until a mode is chosen.
  std::int32_t render_mode_ = render_nothing;
};

}  // namespace nurax::lark::a3d
