// Fixtures for the drawing tests: a destination that records the triangle
// batches it receives, textures and quad objects placed in screen pixels.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "a3d/animation.h"
#include "foundation/math/matrix4.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"
#include "framework/swtri/sw_tri_table.h"

namespace nurax::a3d_test {

// Draws nothing; keeps every triangle batch, those drawn through world
// matrices apart with the matrices they were drawn with.
class RecordingImage : public Lark::Image {
 public:
  struct Batch {
    Lark::Image* texture = nullptr;
    std::vector<Lark::TriVertex> vertices;
    Lark::Color color;
    int draw_mode = 0;
    Lark::Image* second_texture = nullptr;
    math::Matrix4 world;
    math::Matrix4 view;
    math::Matrix4 projection;
  };

  RecordingImage(int width, int height) {
    mWidth = width;
    mHeight = height;
  }

  void BltTrianglesTex(Lark::Image* texture, const Lark::TriVertex* vertices, int numTriangles, const Lark::Rect&,
                       const Lark::Color& color, int drawMode, float, float, bool) override {
    Batch batch;
    batch.texture = texture;
    batch.vertices.assign(vertices, vertices + numTriangles * 3);
    batch.color = color;
    batch.draw_mode = drawMode;
    batch.second_texture = mGraphics != nullptr ? mGraphics->get_second_texture() : nullptr;
    batches.push_back(std::move(batch));
  }

  void BltTrianglesTex3D(Lark::Image* texture, const Lark::TriVertex* vertices, int numTriangles, const Lark::Rect&,
                         const Lark::Color& color, int drawMode, float, float, bool) override {
    Batch batch;
    batch.texture = texture;
    batch.vertices.assign(vertices, vertices + numTriangles * 3);
    batch.color = color;
    batch.draw_mode = drawMode;
    if (mGraphics != nullptr) {
      batch.second_texture = mGraphics->get_second_texture();
      batch.world = mGraphics->get_world_matrix();
      batch.view = mGraphics->get_view_matrix();
      batch.projection = mGraphics->get_projection_matrix();
    }
    batches_3d.push_back(std::move(batch));
  }

  std::vector<Batch> batches;
  std::vector<Batch> batches_3d;
};

// A texture of one colour. The application fills the rasteriser's table at
// start; the tests that draw pixels do it here.
inline boost::shared_ptr<Lark::MemoryImage> solid_texture(int width, int height, std::uint32_t argb) {
  Lark::SWTriInitTable();
  auto image = boost::make_shared<Lark::MemoryImage>();
  image->Create(width, height);
  std::uint32_t* bits = image->GetBits();
  for (int i = 0; i < width * height; ++i) bits[i] = argb;
  image->BitsChanged();
  return image;
}

// Red texels as the rasteriser draws them, tinted by an almost full white.
inline bool drawn_red(std::uint32_t argb) { return (argb & 0xFF00FFFFu) == 0xFF000000u && (argb >> 16 & 0xFF) > 0xF0; }

// A quad (two triangles) covering screen pixels x0..x1, y0..y1 when drawn
// without a camera, which turns y down.
inline boost::shared_ptr<lark::a3d::Object> quad(const boost::shared_ptr<Lark::Image>& texture, float x0, float y0,
                                                 float x1, float y1, float z = 0) {
  auto object = boost::make_shared<lark::a3d::Object>();
  object->set_render_mode(lark::a3d::Object::render_static_mesh);
  object->material().map().set_image(texture);
  object->material().set_diffuse_color({1, 1, 1, 1});
  object->mesh().set_vertices(
      {{x0, -y0, z, 0, 0, 0}, {x1, -y0, z, 1, 0, 0}, {x0, -y1, z, 0, 1, 0}, {x1, -y1, z, 1, 1, 0}});
  object->mesh().set_indices({0, 1, 2, 3, 2, 1});
  return object;
}

}  // namespace nurax::a3d_test
