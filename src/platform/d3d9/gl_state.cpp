/*
 * Filters the renderer's OpenGL state calls through a copy of the context's state: a setter
 * compares the wanted value with the held one, and only a difference or an unknown value reaches
 * OpenGL and raises the call count. The copy stays true only while the state it covers is changed
 * through this class, on one context and one vertex array; after a change made elsewhere, forget
 * makes the next setters send their values again. Deleting an object calls for the matching forget
 * function, because OpenGL may give the same name to a new object.
 */
#include "platform/d3d9/gl_state.h"

#include <epoxy/gl.h>

namespace nurax::platform {

void GlState::forget() {
  // The count is a running total, not a held value, so it is carried over the reset.
  const std::uint64_t calls = calls_;
  *this = GlState();
  calls_ = calls;
}

// Deleting a bound texture makes OpenGL bind 0 in its place, so 0 is recorded as known. Were the
// old name kept, a new texture given that name would seem bound already and its bind would be
// skipped.
void GlState::forget_texture(unsigned texture) {
  for (Held<unsigned>& bound : textures_) {
    if (bound.known && bound.value == texture) bound.value = 0;
  }
}

void GlState::forget_buffer(unsigned buffer) {
  if (array_buffer_.known && array_buffer_.value == buffer) array_buffer_.value = 0;
  if (element_buffer_.known && element_buffer_.value == buffer) element_buffer_.value = 0;
  // Arrays of the bound vertex array that read the buffer are detached.
  for (Held<AttributeArray>& array : attribute_arrays_) {
    // Marked unknown rather than set to 0, so the pointer is sent again even when a new buffer has
    // the same name, layout and offset.
    if (array.value.buffer == buffer) array.known = false;
  }
}

// The draw and read bindings are separate and either may hold the deleted name; each goes back to
// 0, the default framebuffer.
void GlState::forget_framebuffer(unsigned framebuffer) {
  if (draw_framebuffer_.known && draw_framebuffer_.value == framebuffer) draw_framebuffer_.value = 0;
  if (read_framebuffer_.known && read_framebuffer_.value == framebuffer) read_framebuffer_.value = 0;
}

void GlState::use_program(unsigned program) {
  if (!program_.change(program)) return;
  glUseProgram(program);
  ++calls_;
}

void GlState::active_texture(int unit) {
  if (!active_unit_.change(unit)) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  ++calls_;
}

void GlState::bind_texture(int unit, unsigned texture) {
  auto& bound = textures_[static_cast<std::size_t>(unit)];
  // Tested before the unit is made active, so a repeated bind costs no call at all. Otherwise the
  // switch has to come first, as glBindTexture works on the active unit.
  if (bound.known && bound.value == texture) return;
  active_texture(unit);
  bound.change(texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  ++calls_;
}

void GlState::bind_sampler(int unit, unsigned sampler) {
  if (!samplers_[static_cast<std::size_t>(unit)].change(sampler)) return;
  glBindSampler(static_cast<GLuint>(unit), sampler);
  ++calls_;
}

void GlState::sampler_parameters(int unit, unsigned sampler, const Sampler& wanted) {
  auto& held = sampler_parameters_[static_cast<std::size_t>(unit)];
  // The old value is copied first because change overwrites it, and each parameter is compared
  // with it below. Values are held by unit, not by sampler name, so a unit has to keep the same
  // sampler object. A change of magnification filter alone sends one call.
  const Sampler before = held.value;
  const bool known = held.known;
  if (!held.change(wanted)) return;
  const auto set = [&](GLenum name, unsigned now, unsigned was) {
    if (known && now == was) return;
    glSamplerParameteri(sampler, name, static_cast<GLint>(now));
    ++calls_;
  };
  set(GL_TEXTURE_WRAP_S, wanted.wrap_s, before.wrap_s);
  set(GL_TEXTURE_WRAP_T, wanted.wrap_t, before.wrap_t);
  set(GL_TEXTURE_MAG_FILTER, wanted.mag_filter, before.mag_filter);
  set(GL_TEXTURE_MIN_FILTER, wanted.min_filter, before.min_filter);
  if (!known || wanted.border != before.border) {
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, wanted.border.data());
    ++calls_;
  }
}

void GlState::enable(Capability capability, bool on) {
  if (!capabilities_[capability].change(on)) return;
  // Indexed by Capability, so the order here must match the enum's.
  static constexpr GLenum names[] = {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST};
  if (on) {
    glEnable(names[capability]);
  } else {
    glDisable(names[capability]);
  }
  ++calls_;
}

void GlState::blend_function(const Blend& wanted) {
  const Blend before = blend_.value;
  const bool known = blend_.known;
  if (!blend_.change(wanted)) return;
  // Factors, equations and colour are compared apart: a new blend colour with the rest unchanged
  // costs one call, not three.
  if (!known || wanted.source != before.source || wanted.destination != before.destination ||
      wanted.source_alpha != before.source_alpha || wanted.destination_alpha != before.destination_alpha) {
    glBlendFuncSeparate(wanted.source, wanted.destination, wanted.source_alpha, wanted.destination_alpha);
    ++calls_;
  }
  if (!known || wanted.equation != before.equation || wanted.equation_alpha != before.equation_alpha) {
    glBlendEquationSeparate(wanted.equation, wanted.equation_alpha);
    ++calls_;
  }
  if (!known || wanted.color != before.color) {
    glBlendColor(wanted.color[0], wanted.color[1], wanted.color[2], wanted.color[3]);
    ++calls_;
  }
}

void GlState::cull_face(unsigned face) {
  if (!cull_face_.change(face)) return;
  glCullFace(face);
  ++calls_;
}

void GlState::depth_function(unsigned function) {
  if (!depth_function_.change(function)) return;
  glDepthFunc(function);
  ++calls_;
}

void GlState::depth_mask(bool on) {
  if (!depth_mask_.change(on)) return;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
  ++calls_;
}

void GlState::polygon_mode(unsigned mode) {
  if (!polygon_mode_.change(mode)) return;
  glPolygonMode(GL_FRONT_AND_BACK, mode);
  ++calls_;
}

void GlState::color_mask(bool red, bool green, bool blue, bool alpha) {
  if (!color_mask_.change({red, green, blue, alpha})) return;
  glColorMask(red, green, blue, alpha);
  ++calls_;
}

void GlState::stencil_mask(unsigned mask) {
  if (!stencil_mask_.change(mask)) return;
  glStencilMask(mask);
  ++calls_;
}

void GlState::scissor(int x, int y, int width, int height) {
  if (!scissor_.change({x, y, width, height})) return;
  glScissor(x, y, width, height);
  ++calls_;
}

void GlState::viewport(int x, int y, int width, int height) {
  if (!viewport_.change({x, y, width, height})) return;
  glViewport(x, y, width, height);
  ++calls_;
}

void GlState::clear_values(const std::array<float, 4>& color, double depth, int stencil) {
  if (clear_color_.change(color)) {
    glClearColor(color[0], color[1], color[2], color[3]);
    ++calls_;
  }
  if (clear_depth_.change(depth)) {
    glClearDepth(depth);
    ++calls_;
  }
  if (clear_stencil_.change(stencil)) {
    glClearStencil(stencil);
    ++calls_;
  }
}

void GlState::bind_draw_framebuffer(unsigned framebuffer) {
  if (!draw_framebuffer_.change(framebuffer)) return;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  ++calls_;
}

void GlState::bind_read_framebuffer(unsigned framebuffer) {
  if (!read_framebuffer_.change(framebuffer)) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  ++calls_;
}

void GlState::bind_framebuffer(unsigned framebuffer) {
  // Both bindings are tested before either is updated, since one call sets both. With draw at 5
  // and read at 0, asking for 5 makes a single call.
  if (draw_framebuffer_.known && read_framebuffer_.known && draw_framebuffer_.value == framebuffer &&
      read_framebuffer_.value == framebuffer) {
    return;
  }
  draw_framebuffer_.change(framebuffer);
  read_framebuffer_.change(framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  ++calls_;
}

void GlState::bind_array_buffer(unsigned buffer) {
  if (!array_buffer_.change(buffer)) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  ++calls_;
}

void GlState::bind_element_buffer(unsigned buffer) {
  if (!element_buffer_.change(buffer)) return;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  ++calls_;
}

void GlState::attribute_array(int index, const AttributeArray& array) {
  const auto i = static_cast<std::size_t>(index);
  if (attribute_enabled_[i].change(true)) {
    glEnableVertexAttribArray(static_cast<GLuint>(index));
    ++calls_;
  }
  if (!attribute_arrays_[i].change(array)) return;
  // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so
  // the bind has to come first.
  bind_array_buffer(array.buffer);
  glVertexAttribPointer(static_cast<GLuint>(index), array.size, array.type, array.normalized ? GL_TRUE : GL_FALSE,
                        array.stride, reinterpret_cast<const void*>(array.offset));
  ++calls_;
}

void GlState::attribute_value(int index, const std::array<float, 4>& value) {
  const auto i = static_cast<std::size_t>(index);
  // Turning the array off leaves its pointer in the vertex array, so attribute_arrays_ is kept and
  // a return to the same array needs only the enable call.
  if (attribute_enabled_[i].change(false)) {
    glDisableVertexAttribArray(static_cast<GLuint>(index));
    ++calls_;
  }
  if (!attribute_values_[i].change(value)) return;
  glVertexAttrib4f(static_cast<GLuint>(index), value[0], value[1], value[2], value[3]);
  ++calls_;
}

}  // namespace nurax::platform
