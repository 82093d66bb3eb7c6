// The OpenGL state the renderer sets, as it last set it. Each setter calls
// OpenGL only when its value differs from the one held, so a draw sends only
// what changed since the draw before. Values start unknown: the first call
// of each setter always reaches OpenGL.
#pragma once

#include <array>
#include <cstdint>

namespace nurax::platform {

// Vertex attributes: position, diffuse, specular and four texture
// coordinates.
inline constexpr int gl_attributes = 7;
// Texture units the renderer binds.
inline constexpr int gl_texture_units = 4;

class GlState {
 public:
  enum Capability { blending, culling, depth_testing, scissoring, capability_count };

  struct Sampler {
    unsigned wrap_s = 0, wrap_t = 0, mag_filter = 0, min_filter = 0;
    std::array<float, 4> border{};
    bool operator==(const Sampler&) const = default;
  };
  struct Blend {
    unsigned source = 0, destination = 0, source_alpha = 0, destination_alpha = 0;
    unsigned equation = 0, equation_alpha = 0;
    std::array<float, 4> color{};
    bool operator==(const Blend&) const = default;
  };
  // An attribute read from a buffer.
  struct AttributeArray {
    unsigned buffer = 0;
    int size = 0;
    unsigned type = 0;
    bool normalized = false;
    int stride = 0;
    std::uintptr_t offset = 0;
    bool operator==(const AttributeArray&) const = default;
  };

  // OpenGL calls made, for tests and benchmarks.
  std::uint64_t calls() const { return calls_; }

  // Every value unknown again.
  void forget();
  // Objects deleted: OpenGL lets go of their bindings.
  void forget_texture(unsigned texture);
  void forget_buffer(unsigned buffer);
  void forget_framebuffer(unsigned framebuffer);

  void use_program(unsigned program);
  // A 2-D texture on the unit (made the active one if it is not).
  void bind_texture(int unit, unsigned texture);
  void bind_sampler(int unit, unsigned sampler);
  // The parameters of the sampler object bound to the unit.
  void sampler_parameters(int unit, unsigned sampler, const Sampler& parameters);
  void enable(Capability capability, bool on);
  void blend_function(const Blend& blend);
  void cull_face(unsigned face);
  void depth_function(unsigned function);
  void depth_mask(bool on);
  void polygon_mode(unsigned mode);
  void color_mask(bool red, bool green, bool blue, bool alpha);
  void stencil_mask(unsigned mask);
  void scissor(int x, int y, int width, int height);
  void viewport(int x, int y, int width, int height);
  void clear_values(const std::array<float, 4>& color, double depth, int stencil);
  // GL_FRAMEBUFFER binds both.
  void bind_draw_framebuffer(unsigned framebuffer);
  void bind_read_framebuffer(unsigned framebuffer);
  void bind_framebuffer(unsigned framebuffer);
  void bind_array_buffer(unsigned buffer);
  void bind_element_buffer(unsigned buffer);
  // Binds the array's buffer and points the attribute into it.
  void attribute_array(int index, const AttributeArray& array);
  // The attribute's array off, the value every vertex reads instead.
  void attribute_value(int index, const std::array<float, 4>& value);

 private:
  // A value with an unknown state.
  template <typename T>
  struct Held {
    T value{};
    bool known = false;
    // True (and the value taken) when OpenGL must be told.
    bool change(const T& wanted) {
      if (known && value == wanted) return false;
      value = wanted;
      known = true;
      return true;
    }
  };

  void active_texture(int unit);

  std::uint64_t calls_ = 0;
  Held<unsigned> program_;
  Held<int> active_unit_;
  std::array<Held<unsigned>, gl_texture_units> textures_;
  std::array<Held<unsigned>, gl_texture_units> samplers_;
  std::array<Held<Sampler>, gl_texture_units> sampler_parameters_;
  std::array<Held<bool>, capability_count> capabilities_;
  Held<Blend> blend_;
  Held<unsigned> cull_face_;
  Held<unsigned> depth_function_;
  Held<bool> depth_mask_;
  Held<unsigned> polygon_mode_;
  Held<std::array<bool, 4>> color_mask_;
  Held<unsigned> stencil_mask_;
  Held<std::array<int, 4>> scissor_;
  Held<std::array<int, 4>> viewport_;
  Held<std::array<float, 4>> clear_color_;
  Held<double> clear_depth_;
  Held<int> clear_stencil_;
  Held<unsigned> draw_framebuffer_;
  Held<unsigned> read_framebuffer_;
  Held<unsigned> array_buffer_;
  Held<unsigned> element_buffer_;
  std::array<Held<bool>, gl_attributes> attribute_enabled_;
  std::array<Held<AttributeArray>, gl_attributes> attribute_arrays_;
  std::array<Held<std::array<float, 4>>, gl_attributes> attribute_values_;
};

}  // namespace nurax::platform
