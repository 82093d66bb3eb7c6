// Software drawing into memory images, each case beside pixman (a8r8g8b8,
// OVER and ADD, bilinear and nearest transforms), SDL2's surface blits and a
// memcpy of the same bytes, the roof of any copy:
// "blt/runs/800x600/ours" against ".../pixman", ".../sdl" and ".../memcpy".
// Pixels are counted as items, so the rates compare directly; the table
// ends with each pair's ratio.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "pair_ratios.h"
#include "stretch_sprite.h"

namespace {

using Lark::Color;
using Lark::MemoryImage;
using Lark::Rect;

constexpr int screen_width = 800;
constexpr int screen_height = 600;

// An aggregate, so braces such as {screen_width, screen_height} make one at a call.
struct Size {
  int width;
  int height;
};

using Pixels = std::vector<std::uint32_t>;

Pixels sprite(Size size) { return nurax::bench::random_disc_sprite(size.width, size.height); }

// Both factors are widened before the product, so the element count is worked out in size_t.
// Pixels are 32-bit ARGB: 0xFF406080 is opaque, with red 64, green 96 and blue 128.
Pixels solid(Size size, std::uint32_t pixel) {
  return Pixels(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), pixel);
}

// Callers pass temporaries such as sprite(size), which die at the end of the calling statement, so
// nothing here may count on the pixels outliving SetBits.
std::unique_ptr<MemoryImage> memory_image(Size size, const Pixels& pixels) {
  auto image = std::make_unique<MemoryImage>(nullptr);
  image->SetBits(pixels.data(), size.width, size.height, true);
  return image;
}

// Wraps the vector's memory without copying it: the vector must outlive the image and must not be
// resized meanwhile. The stride is in bytes, four to a pixel. The caller owns the reference and
// gives it back with pixman_image_unref.
pixman_image_t* pixman_image(Size size, Pixels& pixels) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, size.width, size.height, pixels.data(), size.width * 4);
}

// The surface borrows the pixels too. SDL_FreeSurface releases only the surface, and the vector
// must still exist until then.
SDL_Surface* sdl_surface(Size size, Pixels& pixels) {
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size.width, size.height, 32, size.width * 4,
                                            SDL_PIXELFORMAT_ARGB8888);
}

// Call it after the timing loop, when iterations() holds the final count. The product starts from
// that 64-bit count and runs left to right, so it doesn't overflow int: 10,000 full screens are
// already 4,800,000,000 pixels.
void count_pixels(benchmark::State& state, Size size) {
  state.SetItemsProcessed(state.iterations() * size.width * size.height);
}

// The roof: the bytes of `size` copied once.
void copy_memcpy(benchmark::State& state, Size size) {
  // Filling both buffers here touches all their memory before the loop, so the timed copies don't
  // pay for its first use.
  Pixels from = solid(size, 0xFF102030);
  Pixels to = solid(size, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::ClobberMemory();
  }
  count_pixels(state, size);
}

// The kinds of Blt measured; the destination is the screen.
enum class BltKind { runs, over_translucent, modulated, additive };

// The two colours differ in alpha alone, 0x80 against 0xFF. Over a translucent destination the
// resulting alpha has to be worked out as well, which an opaque one makes needless.
std::uint32_t destination_pixel(BltKind kind) { return kind == BltKind::over_translucent ? 0x80406080 : 0xFF406080; }

// The pixman and SDL cases spell out the same 200, 150, 100, 200; change all three together or
// they stop measuring the same modulation.
const Color modulation(200, 150, 100, 200);

// The destination is filled once and never reset, so each iteration blends over what the one
// before left there. The pixman and SDL cases do the same, which keeps the three alike.
void blt_ours(benchmark::State& state, BltKind kind, Size size) {
  auto source = memory_image(size, sprite(size));
  auto dest =
      memory_image({screen_width, screen_height}, solid({screen_width, screen_height}, destination_pixel(kind)));
  const Color color = kind == BltKind::modulated ? modulation : Color::White;
  const int mode = kind == BltKind::additive ? 1 : 0;
  for (auto _ : state) {
    dest->Blt(source.get(), 0, 0, Rect(0, 0, size.width, size.height), color, mode);
    // A compiler barrier: writes to memory that other code could see have to be carried out before
    // the next iteration begins.
    benchmark::ClobberMemory();
  }
  count_pixels(state, size);
}

void blt_pixman(benchmark::State& state, BltKind kind, Size size) {
  Pixels source_pixels = sprite(size);
  Pixels dest_pixels = solid({screen_width, screen_height}, destination_pixel(kind));
  pixman_image_t* source = pixman_image(size, source_pixels);
  pixman_image_t* dest = pixman_image({screen_width, screen_height}, dest_pixels);
  pixman_image_t* mask = nullptr;
  // The factor 257 widens 8 bits to pixman's 16 exactly: 255 * 257 = 65535, and 200 * 257 = 51400.
  if (kind == BltKind::modulated) {
    // Per-channel modulation is a solid mask with component alpha.
    const pixman_color_t colour{200 * 257, 150 * 257, 100 * 257, 200 * 257};
    mask = pixman_image_create_solid_fill(&colour);
    // Without component alpha only the mask's alpha would count, and all four channels would be
    // scaled by the same 200 / 255.
    pixman_image_set_component_alpha(mask, 1);
  }
  const pixman_op_t op = kind == BltKind::additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
  for (auto _ : state) {
    // The three zero pairs are the origins in source, mask and destination, so the sprite lands in
    // the top left corner as in the other cases.
    pixman_image_composite32(op, source, mask, dest, 0, 0, 0, 0, 0, 0, size.width, size.height);
    benchmark::ClobberMemory();
  }
  // The mask exists for the modulated kind only. The images are released while the vectors they
  // borrow from are still alive, since those go at return.
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(source);
  pixman_image_unref(dest);
  count_pixels(state, size);
}

void blt_sdl(benchmark::State& state, BltKind kind, Size size) {
  Pixels source_pixels = sprite(size);
  Pixels dest_pixels = solid({screen_width, screen_height}, destination_pixel(kind));
  SDL_Surface* source = sdl_surface(size, source_pixels);
  SDL_Surface* dest = sdl_surface({screen_width, screen_height}, dest_pixels);
  // SDL multiplies the source colour by its alpha in both these modes, while pixman's operators
  // take the colour as already multiplied. The resulting pixels can therefore differ between the
  // libraries; what is compared is the rate.
  SDL_SetSurfaceBlendMode(source, kind == BltKind::additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  // SDL's own run-length acceleration is its answer to the run copy.
  if (kind == BltKind::runs) SDL_SetSurfaceRLE(source, 1);
  // SDL keeps the colour and alpha factors apart, so the four-channel modulation takes two calls.
  // Both are stored in the surface and hold for all the blits of the loop.
  if (kind == BltKind::modulated) {
    SDL_SetSurfaceColorMod(source, 200, 150, 100);
    SDL_SetSurfaceAlphaMod(source, 200);
  }
  SDL_Rect area{0, 0, size.width, size.height};
  for (auto _ : state) {
    // SDL_BlitSurface writes the clipped rectangle back through its last argument, so each blit
    // gets a fresh copy.
    SDL_Rect to = area;
    SDL_BlitSurface(source, &area, dest, &to);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(source);
  SDL_FreeSurface(dest);
  count_pixels(state, size);
}

void fill_ours(benchmark::State& state, int alpha) {
  const Size size{screen_width, screen_height};
  auto dest = memory_image(size, solid(size, 0xFF406080));
  for (auto _ : state) {
    dest->FillRect(Rect(0, 0, size.width, size.height), Color(200, 100, 50, alpha), 0);
    benchmark::ClobberMemory();
  }
  count_pixels(state, size);
}

void fill_pixman(benchmark::State& state, int alpha) {
  const Size size{screen_width, screen_height};
  Pixels pixels = solid(size, 0xFF406080);
  pixman_image_t* dest = pixman_image(size, pixels);
  // Alpha widened to 16 bits: 128 * 257 = 32896, and 255 gives 65535.
  const auto a = static_cast<std::uint16_t>(alpha * 257);
  // pixman takes premultiplied colours, so each channel is scaled by alpha. At alpha 128 red is
  // 200 * 32896 / 255 = 25800; at 255 it is 200 * 257 = 51400. The products are formed in int,
  // where they fit.
  const pixman_color_t colour{static_cast<std::uint16_t>(200 * a / 255), static_cast<std::uint16_t>(100 * a / 255),
                              static_cast<std::uint16_t>(50 * a / 255), a};
  // A box holds two corners, the second one exclusive, not a width and height. The two agree here
  // only because the box starts at 0, 0.
  const pixman_box32_t box{0, 0, size.width, size.height};
  for (auto _ : state) {
    // An opaque fill can replace the pixels without reading them, which SRC says outright; a
    // translucent one has to blend.
    pixman_image_fill_boxes(alpha == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, dest, &colour, 1, &box);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(dest);
  count_pixels(state, size);
}

// SDL fills only opaquely.
void fill_sdl(benchmark::State& state) {
  const Size size{screen_width, screen_height};
  Pixels pixels = solid(size, 0xFF406080);
  SDL_Surface* dest = sdl_surface(size, pixels);
  for (auto _ : state) {
    // A null rectangle means the whole surface. The pixel is the colour of the other fills, 200,
    // 100, 50 at full alpha, already in the surface's ARGB layout.
    SDL_FillRect(dest, nullptr, 0xFFC86432);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(dest);
  count_pixels(state, size);
}

// A 256 x 256 sprite turned by 0.3 about its centre in the middle of the
// screen; the pixels counted are those of its bounds.
constexpr Size rotated_source{256, 256};
// In radians, as std::cos and std::sin take it; about 17 degrees.
constexpr double rotation = 0.3;
// Centres the sprite: (800 - 256) / 2 = 272 across and (600 - 256) / 2 = 172 down. They depend on
// the screen and sprite sizes but aren't computed from them.
constexpr float rotated_x = 272;
constexpr float rotated_y = 172;

// The box around a turned rectangle is w * cos + h * sin wide and w * sin + h * cos high. Here
// that is 256 * (0.9553 + 0.2955) = 320.2, cut to 320 both ways. It holds while sine and cosine
// are both positive, so for angles up to a quarter turn.
Size rotated_bounds() {
  const double c = std::cos(rotation);
  const double s = std::sin(rotation);
  return {static_cast<int>(rotated_source.width * c + rotated_source.height * s),
          static_cast<int>(rotated_source.width * s + rotated_source.height * c)};
}

void rotate_ours(benchmark::State& state) {
  auto source = memory_image(rotated_source, sprite(rotated_source));
  auto dest = memory_image({screen_width, screen_height}, solid({screen_width, screen_height}, 0xFF406080));
  const Rect screen(0, 0, screen_width, screen_height);
  for (auto _ : state) {
    // The closing 128, 128 is the sprite's middle, half of 256; the pixman case uses the same
    // numbers in its transform.
    dest->BltRotated(source.get(), rotated_x, rotated_y, Rect(0, 0, rotated_source.width, rotated_source.height),
                     screen, Color::White, 0, rotation, 128, 128);
    benchmark::ClobberMemory();
  }
  count_pixels(state, rotated_bounds());
}

void rotate_pixman(benchmark::State& state) {
  Pixels source_pixels = sprite(rotated_source);
  Pixels dest_pixels = solid({screen_width, screen_height}, 0xFF406080);
  pixman_image_t* source = pixman_image(rotated_source, source_pixels);
  pixman_image_t* dest = pixman_image({screen_width, screen_height}, dest_pixels);
  // Destination to source: back to the centre, turned back, out to the centre.
  pixman_transform_t transform;
  // Each call below is applied after those already in the matrix, so their order matters. The
  // screen point 400, 300 goes to 0, 0, stays there under the rotation, and ends at 128, 128, the
  // sprite's middle.
  pixman_transform_init_identity(&transform);
  pixman_transform_translate(&transform, nullptr, pixman_double_to_fixed(-(rotated_x + 128)),
                             pixman_double_to_fixed(-(rotated_y + 128)));
  pixman_transform_rotate(&transform, nullptr, pixman_double_to_fixed(std::cos(rotation)),
                          pixman_double_to_fixed(std::sin(rotation)));
  pixman_transform_translate(&transform, nullptr, pixman_double_to_fixed(128), pixman_double_to_fixed(128));
  pixman_image_set_transform(source, &transform);
  // With no repeat set, samples outside the sprite are transparent, so the corners of the bounding
  // box leave the screen as it was.
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  const Size bounds = rotated_bounds();
  // The box is centred on the sprite's middle: 272 + 128 - 160 = 240 from the left, and 172 + 128
  // - 160 = 140 from the top.
  const int left = static_cast<int>(rotated_x) + 128 - bounds.width / 2;
  const int top = static_cast<int>(rotated_y) + 128 - bounds.height / 2;
  for (auto _ : state) {
    // The source origin is given as left, top too, because the transform expects screen
    // coordinates. Passing 0, 0 would sample the sprite for the wrong part of the screen.
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, dest, left, top, 0, 0, left, top, bounds.width,
                             bounds.height);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(source);
  pixman_image_unref(dest);
  count_pixels(state, bounds);
}

// Stretches of a 400 x 300 sprite; the pixels counted are the destination's.
constexpr Size stretched_source{400, 300};

// Factor 1.37 gives 548 x 411, and 2.0 gives 800 x 600, which just fills the screen. A larger
// factor would be clipped, yet the clipped pixels would still be counted.
Size stretched(double factor) {
  return {static_cast<int>(stretched_source.width * factor), static_cast<int>(stretched_source.height * factor)};
}

void stretch_ours(benchmark::State& state, double factor, bool fast) {
  auto source = memory_image(stretched_source, sprite(stretched_source));
  auto dest = memory_image({screen_width, screen_height}, solid({screen_width, screen_height}, 0xFF406080));
  const Size to = stretched(factor);
  const Rect screen(0, 0, screen_width, screen_height);
  for (auto _ : state) {
    dest->StretchBlt(source.get(), Rect(0, 0, to.width, to.height),
                     Rect(0, 0, stretched_source.width, stretched_source.height), screen, Color::White, 0, fast);
    benchmark::ClobberMemory();
  }
  count_pixels(state, to);
}

void stretch_pixman(benchmark::State& state, double factor, bool fast) {
  Pixels source_pixels = sprite(stretched_source);
  Pixels dest_pixels = solid({screen_width, screen_height}, 0xFF406080);
  pixman_image_t* source = pixman_image(stretched_source, source_pixels);
  pixman_image_t* dest = pixman_image({screen_width, screen_height}, dest_pixels);
  const Size to = stretched(factor);
  pixman_transform_t transform;
  // The scale goes from destination to source, so doubling uses 400 / 800 = 0.5. Dividing by the
  // truncated size, not by the factor, makes the destination span exactly the whole source.
  pixman_transform_init_scale(&transform,
                              pixman_double_to_fixed(static_cast<double>(stretched_source.width) / to.width),
                              pixman_double_to_fixed(static_cast<double>(stretched_source.height) / to.height));
  pixman_image_set_transform(source, &transform);
  pixman_image_set_filter(source, fast ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, dest, 0, 0, 0, 0, 0, 0, to.width, to.height);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(source);
  pixman_image_unref(dest);
  count_pixels(state, to);
}

// SDL scales by the nearest pixel only.
void stretch_sdl(benchmark::State& state, double factor) {
  Pixels source_pixels = sprite(stretched_source);
  Pixels dest_pixels = solid({screen_width, screen_height}, 0xFF406080);
  SDL_Surface* source = sdl_surface(stretched_source, source_pixels);
  SDL_Surface* dest = sdl_surface({screen_width, screen_height}, dest_pixels);
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
  const Size to = stretched(factor);
  for (auto _ : state) {
    // Made anew each time, since SDL_BlitScaled writes the clipped rectangle back into it.
    SDL_Rect area{0, 0, to.width, to.height};
    SDL_BlitScaled(source, nullptr, dest, &area);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(source);
  SDL_FreeSurface(dest);
  count_pixels(state, to);
}

std::string size_name(Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// The arguments are the benchmark function followed by whatever it takes after the state; the
// library keeps them and passes them on at each run.
template <class... Args>
void add(const std::string& name, Args&&... args) {
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...);
}

// Initialising this constant runs the lambda before main, so the cases are registered by the time
// the command line's filter is applied. Names must match except for the last part, because the
// ratio table finds a peer by swapping "/ours" for "/pixman" or "/sdl".
const bool registered = [] {
  const std::pair<BltKind, const char*> kinds[] = {{BltKind::runs, "runs"},
                                                   {BltKind::over_translucent, "over_translucent"},
                                                   {BltKind::modulated, "modulated"},
                                                   {BltKind::additive, "additive"}};
  for (const Size size : {Size{screen_width, screen_height}, Size{64, 64}}) {
    for (const auto& [kind, kind_name] : kinds) {
      const std::string name = std::string("blt/") + kind_name + "/" + size_name(size);
      add(name + "/ours", blt_ours, kind, size);
      add(name + "/pixman", blt_pixman, kind, size);
      add(name + "/sdl", blt_sdl, kind, size);
    }
    // One copy per size serves all kinds, so its name carries no kind.
    add("blt/" + size_name(size) + "/memcpy", copy_memcpy, size);
  }
  for (const int alpha : {255, 128}) {
    const std::string name = "fill/alpha" + std::to_string(alpha) + "/800x600";
    add(name + "/ours", fill_ours, alpha);
    add(name + "/pixman", fill_pixman, alpha);
  }
  add("fill/alpha255/800x600/sdl", fill_sdl);
  add("rotate/256x256/ours", rotate_ours);
  add("rotate/256x256/pixman", rotate_pixman);
  // Copies the 320 x 320 pixels of the turned sprite's bounds, although the name gives the
  // sprite's own size.
  add("rotate/256x256/memcpy", copy_memcpy, rotated_bounds());
  for (const double factor : {2.0, 0.5, 1.37}) {
    // std::to_string writes six decimals; four characters are kept, so 2.0 becomes "x2.00" and 0.5
    // becomes "x0.50".
    const std::string name = "stretch/x" + std::to_string(factor).substr(0, 4);
    for (const bool fast : {true, false}) {
      const std::string filter = fast ? "/nearest" : "/filtered";
      add(name + filter + "/ours", stretch_ours, factor, fast);
      add(name + filter + "/pixman", stretch_pixman, factor, fast);
    }
    // Filed under nearest alone, so the filtered case finds no SDL peer and gets no ratio for it.
    add(name + "/nearest/sdl", stretch_sdl, factor);
    add(name + "/memcpy", copy_memcpy, stretched(factor));
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  // One of our runs can match both pairs and then gets two ratio lines. The memcpy cases are in
  // neither pair and appear only in the table.
  return nurax::bench::run_with_pair_ratios(argc, argv, {{"/ours", "/pixman"}, {"/ours", "/sdl"}});
}
