// The ".a3d" reader over arbitrary bytes (after the stream header, as the
// loader reads it), then the triangle path drawing what was read. Counts are
// bounded by the bytes, so memory stays in proportion to the input under
// -rss_limit_mb.
//
// Drawing goes into a small memory image through the software rasteriser,
// which needs no device or display; every map gets one small texture per
// frame, as the loader would give it, so that every object can draw.
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "a3d/a3d_file.h"
#include "a3d/render/animation_drawing.h"
#include "a3d/render/chunk_look.h"
#include "a3d/render/render_chunks.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/swtri/sw_tri_table.h"

namespace {

using nurax::lark::a3d::Map;

// Texels of differing alpha, so that the blending paths run too.
boost::shared_ptr<Lark::MemoryImage> make_texture() {
  Lark::SWTriInitTable();
  auto texture = boost::make_shared<Lark::MemoryImage>(nullptr);
  texture->Create(4, 4);
  std::uint32_t* bits = texture->GetBits();
  for (std::uint32_t i = 0; i < 16; ++i) bits[i] = (i * 17) << 24 | 0x00C08040u;
  texture->BitsChanged();
  return texture;
}

void give_textures(Map& map, const boost::shared_ptr<Lark::MemoryImage>& texture) {
  map.images().assign(map.texture_frames().size(), texture);
  map.set_image(texture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const boost::shared_ptr<Lark::MemoryImage> texture = make_texture();
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
  nurax::io::IStream in(&buffer);
  in.read_header();
  nurax::lark::a3d::Animation animation;
  nurax::lark::a3d::read_animation(in, animation);
  animation.set_time(0.5f);
  for (const nurax::lark::a3d::Animation::ObjectPtr& object : animation.objects()) {
    if (!object) continue;
    give_textures(object->material().map(), texture);
    give_textures(object->material().second_map(), texture);
  }

  Lark::MemoryImage target(nullptr);
  target.Create(32, 32);
  {
    Lark::Graphics g(&target);
    for (const float time : {0.0f, 0.5f}) {
      nurax::lark::a3d::render(animation, &g, nullptr, time, Lark::Color(255, 255, 255, 200),
                               nurax::lark::a3d::own_draw_mode, nurax::lark::a3d::all_draw_modes);
    }
    nurax::lark::a3d::render_at(animation, &g, 16, 16, 1.0f, 0.5f, Lark::Color::White, 1);
  }
  (void)nurax::lark::a3d::dimensions(animation, 1.0f);
  (void)nurax::lark::a3d::get_pixel(animation, 1, 1, 1.0f);
  return 0;
}
