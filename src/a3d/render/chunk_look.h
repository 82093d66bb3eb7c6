// How a chunk is drawn: the colour, draw mode, culling, texture wraps and
// images its material gives it under the caller's colour and draw modes;
// and the drawing state both drawing paths change and put back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "a3d/objects/fog.h"
#include "a3d/objects/material.h"
#include "framework/color.h"
#include "framework/graphics/graphics.h"

namespace nurax::lark::a3d {

// Keeps each material's own draw mode, or draws every chunk.
inline constexpr std::int32_t own_draw_mode = -1;
inline constexpr std::int32_t all_draw_modes = -1;

struct ChunkLook {
  Lark::Color color{-1, -1, -1, -1};
  int draw_mode = -1;
  bool cull_none = false;
  bool wrap_u0 = false;
  bool wrap_v0 = false;
  bool wrap_u1 = false;
  bool wrap_v1 = false;
  Lark::Image* image = nullptr;
  Lark::Image* second_image = nullptr;

  // The wraps aside: a batch draws with those of its last chunk.
  bool same_look(const ChunkLook& other) const {
    return color == other.color && draw_mode == other.draw_mode && cull_none == other.cull_none &&
           image == other.image && second_image == other.second_image;
  }
};

// None when the filter leaves the material's draw mode out, when the
// chunk's alpha (object visibility × material alpha) under the colour is
// not above 0, or when the first map has no image.
std::optional<ChunkLook> chunk_look(const Material& material, float chunk_alpha, const Lark::Color& color,
                                    std::int32_t draw_mode, std::int32_t draw_mode_filter);

// Colour, draw mode, culling, the four wraps and the second texture.
void apply_look(Lark::Graphics& g, const ChunkLook& look);

// Saves the draw mode, colorize-images, cull-none, the four wraps and the
// fog; turns colorizing on and takes the animation's fog. Leaving puts them
// back and unbinds the second texture; the colour stays as drawn.
class DrawStateScope {
 public:
  DrawStateScope(Lark::Graphics& g, const Fog& fog);
  DrawStateScope(const DrawStateScope&) = delete;
  DrawStateScope& operator=(const DrawStateScope&) = delete;
  ~DrawStateScope();

  // What a chunk changed: draw mode, culling, wraps, second texture.
  void put_back_chunk_state();

 private:
  Lark::Graphics& g_;
  int draw_mode_;
  bool colorize_;
  bool cull_none_;
  std::array<bool, 4> wraps_;
  bool fog_enabled_;
  float fog_density_;
  Lark::Color fog_color_;
};

}  // namespace nurax::lark::a3d
