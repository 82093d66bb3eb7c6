// The software triangle rasteriser beside pixman_composite_triangles and
// SDL2's SDL_RenderGeometry on a software renderer, per mode group: shaded
// (vertex colours), textured, textured with alpha, bilinear, and textured
// with draw and vertex colours. Each draws a full-screen quad and 1,000
// small triangles into an 800 x 600 ARGB screen:
// "swtri/bilinear/quad/ours" against ".../pixman" and ".../sdl". pixman has
// no texture coordinates or vertex colours: its source is the texture
// scaled to the screen (or repeated for the small triangles) or a solid
// colour, through an antialiased a8 mask. The covered pixels are counted as
// items. "swtri/textured_alpha/quad/ours_565" and the like show the other
// destination groups.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "framework/swtri/sw_tri_draw_strip.h"
#include "framework/swtri/sw_tri_table.h"

namespace {

using Lark::Color;
using Lark::Rect;
using Lark::SWTriVertex;

// Builds one fixed set of triangles and texels and times three rasterisers drawing it into a
// memory screen. A registration lambda at the end runs before main and pairs each mode and shape
// with the three benchmark functions. Each function converts the shared corner list and texture to
// its own library's types before its timed loop, so the loop holds drawing alone. The screen is
// filled once and never cleared between iterations, so translucent drawing keeps blending onto its
// own earlier result.
constexpr int screen_width = 800;
constexpr int screen_height = 600;
constexpr int texture_size = 256;
constexpr int small_count = 1000;
constexpr float small_leg = 16;  // each small triangle covers about 128 pixels

using Pixels = std::vector<std::uint32_t>;

enum class Mode { shaded, textured, textured_alpha, bilinear, modulated };
enum class Shape { quad, small };

bool Textured(Mode mode) { return mode != Mode::shaded; }
// These two modes get a texture with varying alpha; in the others every texel has alpha 255.
bool Translucent(Mode mode) { return mode == Mode::textured_alpha || mode == Mode::modulated; }

// Random colours; the translucent texture has an alpha disc with a soft rim.
Pixels TexturePixels(Mode mode) {
  Pixels pixels(texture_size * texture_size);
  // The fixed seed gives every rasteriser the same texels. One number is drawn per texel whatever
  // the mode, so the colours also match between modes and only alpha differs.
  std::mt19937 random(7);
  const double r = texture_size / 2.0;
  for (int y = 0; y < texture_size; ++y) {
    for (int x = 0; x < texture_size; ++x) {
      // Distance from the texture's centre as a fraction of its half-width: 0 in the middle, 1
      // where the disc touches the edges, about 1.41 in the corners.
      const double d = std::hypot((x - r) / r, (y - r) / r);
      std::uint32_t alpha = 255;
      // Alpha falls linearly across the rim between 0.8 and 1, so d = 0.9 gives about 127. The
      // inside stays at 255 and the corners at 0, which makes the rasterisers meet opaque, blended
      // and empty texels in one texture.
      if (Translucent(mode)) alpha = d > 1 ? 0 : d < 0.8 ? 255 : static_cast<std::uint32_t>((1 - d) / 0.2 * 254);
      pixels[static_cast<std::size_t>(y * texture_size + x)] = alpha << 24 | (random() & 0xFFFFFF);
    }
  }
  return pixels;
}

// Corners of the triangles as a list, three per triangle, in pixels and
// texture fractions.
struct Corner {
  float x, y, u, v;
  std::uint32_t color;
};

// The order of corners matters to all three callers, which take them in threes and share none
// between triangles. Both shapes come out the same on every call.
std::vector<Corner> Triangles(Shape shape) {
  std::vector<Corner> corners;
  // The second shade has alpha 0xC0, so a triangle drawn with vertex colours varies in alpha as
  // well as in colour.
  const std::uint32_t shades[3] = {0xFFFF4020, 0xC020FF40, 0xFF4020FF};
  if (shape == Shape::quad) {
    const float w = screen_width;
    const float h = screen_height;
    const Corner tl{0, 0, 0, 0, shades[0]}, tr{w, 0, 1, 0, shades[1]}, bl{0, h, 0, 1, shades[2]},
        br{w, h, 1, 1, shades[0]};
    // Two triangles that meet along the diagonal from top right to bottom left. Those two corners
    // are repeated with equal values, so colours and texture coordinates agree along the seam.
    corners = {tl, tr, bl, tr, br, bl};
    return corners;
  }
  std::mt19937 random(3);
  // Left stays below 784 and top below 584, so no small triangle crosses the screen's edge and the
  // nominal pixel count needs no allowance for clipping.
  std::uniform_real_distribution<float> x(0, screen_width - small_leg);
  std::uniform_real_distribution<float> y(0, screen_height - small_leg);
  // The upper bound is 1 - 16/256 = 0.9375, which keeps u + du and v + dv within the texture.
  std::uniform_real_distribution<float> t(0, 1 - small_leg / texture_size);
  for (int i = 0; i < small_count; ++i) {
    const float left = x(random), top = y(random), u = t(random), v = t(random);
    // 16/256 = 0.0625 of the texture over 16 pixels, so the small triangles are drawn at one texel
    // per pixel, while the quad stretches the texture.
    const float du = small_leg / texture_size;
    corners.push_back({left, top, u, v, shades[0]});
    corners.push_back({left + small_leg, top, u + du, v, shades[1]});
    corners.push_back({left, top + small_leg, u, v + du, shades[2]});
  }
  return corners;
}

// Nominal area per iteration: 800 * 600 = 480,000 for the quad and 1,000 * 128 = 128,000 for the
// small triangles. Pixels where small triangles overlap count once for each triangle.
std::int64_t CoveredPixels(Shape shape) {
  return shape == Shape::quad ? std::int64_t{screen_width} * screen_height
                              : std::int64_t{small_count} * static_cast<std::int64_t>(small_leg * small_leg / 2);
}

void ours(benchmark::State& state, Mode mode, Shape shape, std::int32_t format) {
  // The tables are set up here, ahead of the timed loop, so that their cost stays out of the
  // result.
  Lark::SWTriInitTable();
  // The 8888 and 888 formats take four bytes a pixel and the other groups two, giving a pitch of
  // 3,200 or 1,600 bytes. Buffer size and pitch must both follow this choice.
  const bool wide = format == Lark::sw_tri_format_8888 || format == Lark::sw_tri_format_888;
  std::vector<std::uint8_t> screen(static_cast<std::size_t>(screen_width * screen_height * (wide ? 4 : 2)), 0x40);
  const auto pitch = static_cast<std::uint32_t>(screen_width * (wide ? 4 : 2));
  // Stays null in shaded mode, and the draw call then receives a null texture.
  std::unique_ptr<Lark::MemoryImage> texture;
  if (Textured(mode)) {
    texture = std::make_unique<Lark::MemoryImage>(nullptr);
    const Pixels pixels = TexturePixels(mode);
    texture->SetBits(pixels.data(), texture_size, texture_size, true);
  }
  const Color color = mode == Mode::modulated ? Color(200, 180, 160, 220) : Color::White;
  const bool linear = mode == Mode::bilinear;
  const bool vertexColors = mode == Mode::shaded || mode == Mode::modulated;
  const Rect clip(0, 0, screen_width, screen_height);
  std::vector<SWTriVertex> strips;
  for (const Corner& c : Triangles(shape)) strips.push_back({c.x, c.y, c.u, c.v, c.color});
  for (auto _ : state) {
    // Each triangle goes in as its own strip of three vertices, so the small shape makes 1,000
    // calls per iteration, whereas pixman and SDL receive the whole list in one call.
    for (std::size_t i = 0; i < strips.size(); i += 3) {
      Lark::SWTriDrawStrip(&strips[i], 3, texture.get(), &color, 0, &clip, screen.data(), pitch, format, linear,
                           vertexColors);
    }
    // Makes the compiler treat the screen's memory as read here, so that the drawing can't be
    // dropped as unused.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * CoveredPixels(shape));
}

// Converts to 16.16 fixed point: 0.32 becomes 20971, the fraction beyond 1/65536 being cut off.
pixman_fixed_t Fixed(float value) { return pixman_double_to_fixed(value); }

void pixman(benchmark::State& state, Mode mode, Shape shape) {
  Pixels screen(static_cast<std::size_t>(screen_width * screen_height), 0xFF404040);
  // The image borrows the vector's memory, so screen, like texels below, has to outlive it. The
  // stride is in bytes.
  pixman_image_t* dest =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, screen_width, screen_height, screen.data(), screen_width * 4);
  Pixels texels = TexturePixels(mode);
  pixman_image_t* source = nullptr;
  if (Textured(mode)) {
    source = pixman_image_create_bits(PIXMAN_a8r8g8b8, texture_size, texture_size, texels.data(), texture_size * 4);
    if (shape == Shape::quad) {
      pixman_transform_t scale;
      // A pixman transform maps destination to source, hence texture over screen: 256/800 = 0.32
      // across and 256/600 = 0.427 down, so pixel (400, 300) reads texel (128, 128).
      pixman_transform_init_scale(&scale, Fixed(static_cast<float>(texture_size) / screen_width),
                                  Fixed(static_cast<float>(texture_size) / screen_height));
      pixman_image_set_transform(source, &scale);
    } else {
      // The source is sampled at screen positions, which run far past 256; without repeating,
      // everything beyond the texture would read as transparent.
      pixman_image_set_repeat(source, PIXMAN_REPEAT_NORMAL);
    }
    pixman_image_set_filter(source, mode == Mode::bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr,
                            0);
  } else {
    // Channels have 16 bits, so 0x40 is widened to 0x4040. This is the first corner shade, opaque.
    const pixman_color_t colour{0xFFFF, 0x4040, 0x2020, 0xFFFF};
    source = pixman_image_create_solid_fill(&colour);
  }
  const pixman_op_t op = mode == Mode::textured ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  std::vector<pixman_triangle_t> triangles;
  const std::vector<Corner> corners = Triangles(shape);
  for (std::size_t i = 0; i < corners.size(); i += 3) {
    auto point = [&](const Corner& c) { return pixman_point_fixed_t{Fixed(c.x), Fixed(c.y)}; };
    triangles.push_back({point(corners[i]), point(corners[i + 1]), point(corners[i + 2])});
  }
  for (auto _ : state) {
    // The zeros align source and destination at their origins, which the scale and the repeat
    // above rely on.
    pixman_composite_triangles(op, source, dest, PIXMAN_a8, 0, 0, 0, 0, static_cast<int>(triangles.size()),
                               triangles.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(source);
  pixman_image_unref(dest);
  state.SetItemsProcessed(state.iterations() * CoveredPixels(shape));
}

void sdl(benchmark::State& state, Mode mode, Shape shape) {
  Pixels screen(static_cast<std::size_t>(screen_width * screen_height), 0xFF404040);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(screen.data(), screen_width, screen_height, 32,
                                                            screen_width * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  // The renderer is checked before any other resource exists, so only the surface has to be freed
  // on this way out.
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    SDL_FreeSurface(surface);
    return;
  }
  Pixels texels = TexturePixels(mode);
  SDL_Texture* texture = nullptr;
  if (Textured(mode)) {
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(texels.data(), texture_size, texture_size, 32,
                                                             texture_size * 4, SDL_PIXELFORMAT_ARGB8888);
    texture = SDL_CreateTextureFromSurface(renderer, pixels);
    // The texture holds its own copy of the texels, so the temporary surface can go at once.
    SDL_FreeSurface(pixels);
    SDL_SetTextureBlendMode(texture, mode == Mode::textured ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, mode == Mode::bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  const bool vertexColors = mode == Mode::shaded || mode == Mode::modulated;
  std::vector<SDL_Vertex> vertices;
  for (const Corner& c : Triangles(shape)) {
    // SDL multiplies texels by the vertex colour, so opaque white leaves them unchanged in modes
    // without vertex colours.
    const std::uint32_t colour = vertexColors ? c.color : 0xFFFFFFFF;
    vertices.push_back({{c.x, c.y},
                        {static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour),
                         static_cast<Uint8>(colour >> 24)},
                        {c.u, c.v}});
  }
  // Geometry without a texture takes the renderer's blend mode; textured geometry takes the mode
  // set on the texture.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
    // SDL queues render commands; without the flush the loop could time the queueing and not the
    // rasterising.
    SDL_RenderFlush(renderer);
    benchmark::ClobberMemory();
  }
  // The texture belongs to the renderer and the renderer draws into the surface, so they are
  // released in that order.
  if (texture) SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  state.SetItemsProcessed(state.iterations() * CoveredPixels(shape));
}

template <class... Args>
void add(const std::string& name, Args&&... args) {
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...);
}

// Initialising this constant registers the benchmarks before main starts: 5 modes * 2 shapes * 3
// rasterisers, then 3 formats * 2 shapes, 36 in all.
const bool registered = [] {
  const std::pair<Mode, const char*> modes[] = {{Mode::shaded, "shaded"},
                                                {Mode::textured, "textured"},
                                                {Mode::textured_alpha, "textured_alpha"},
                                                {Mode::bilinear, "bilinear"},
                                                {Mode::modulated, "modulated"}};
  const std::pair<Shape, const char*> shapes[] = {{Shape::quad, "quad"}, {Shape::small, "small1000"}};
  for (const auto& [mode, mode_name] : modes) {
    for (const auto& [shape, shape_name] : shapes) {
      const std::string name = std::string("swtri/") + mode_name + "/" + shape_name;
      add(name + "/ours", ours, mode, shape, Lark::sw_tri_format_8888);
      add(name + "/pixman", pixman, mode, shape);
      add(name + "/sdl", sdl, mode, shape);
    }
  }
  const std::pair<std::int32_t, const char*> groups[] = {
      {Lark::sw_tri_format_888, "888"}, {Lark::sw_tri_format_565, "565"}, {Lark::sw_tri_format_555, "555"}};
  for (const auto& [format, group_name] : groups) {
    for (const auto& [shape, shape_name] : shapes) {
      add(std::string("swtri/textured_alpha/") + shape_name + "/ours_" + group_name, ours, Mode::textured_alpha, shape,
          format);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
