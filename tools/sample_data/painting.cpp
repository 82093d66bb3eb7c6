/*
 * Shades and composes the shapes from which the pictures are built. Most painters hand
 * Canvas::fill two functions, one telling whether a point lies in the shape (negative inside) and
 * one giving its colour there. Fills are laid over one another, so the order of calls decides what
 * stays visible. Text takes another path: Faces opens and keeps the fonts, and draw_text renders
 * into a scratch buffer and blends that onto the canvas.
 */
#include "painting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/graphics/fonts/sys_font_face.h"

namespace sample_data {

bool save(const std::filesystem::path& folder, const std::string& path, const Canvas& canvas) {
  return canvas.write_png(folder / path);
}

Canvas cel_row(int size, int n, const std::function<void(Canvas&, float, float, int)>& draw) {
  Canvas canvas(size * n, size);
  const float half = static_cast<float>(size) / 2;
  // With size 48, cel 2 is centred on (120, 24). Nothing here clips a cel, so a draw function that
  // strays more than half a size from its centre paints on the neighbour.
  for (int c = 0; c < n; ++c) draw(canvas, static_cast<float>(c * size) + half, half, c);
  return canvas;
}

Colour lit(const Colour& base, float nx, float ny, float nz) {
  const float lx = -0.45f;
  const float ly = -0.6f;
  const float lz = 0.66f;
  const float facing = nx * lx + ny * ly + nz * lz;
  const float diffuse = std::max(0.0f, facing);
  // The z part of the light mirrored about the normal, with the viewer looking straight along z. A
  // normal facing the viewer gives 2 * 0.66 - 0.66 = 0.66, which the 24th power reduces to almost
  // nothing, so the spot stays small and sits up and left.
  const float reflect = std::max(0.0f, 2 * nz * facing - lz);
  const float highlight = std::pow(reflect, 24.0f);
  // A little light bounced from below keeps the dark side round.
  const float bounce = std::max(0.0f, ny) * 0.15f;
  const Colour c = shade(base, 0.28f + 0.85f * diffuse + bounce);
  return mix(c, rgb(0xFFFFFF, base.a), std::min(1.0f, highlight * 0.9f));
}

void draw_sphere(Canvas& canvas, float cx, float cy, float r, float angle,
                 const std::function<Colour(float, float, float)>& surface) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  canvas.fill(
      cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, [&](float x, float y) { return circle(x, y, cx, cy, r); },
      [&](float x, float y) {
        // The filled box reaches a pixel beyond the sphere, so the normal is clamped and the
        // root's argument kept from going negative, which would give NaN.
        const float nx = std::clamp((x - cx) / r, -1.0f, 1.0f);
        const float ny = std::clamp((y - cy) / r, -1.0f, 1.0f);
        const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        // The point of the sphere before it turned.
        const float py = ny * c + nz * s;
        const float pz = -ny * s + nz * c;
        // The surface is looked up at the turned point but lit with the unturned normal, so the
        // pattern moves while light and highlight stay in place.
        return lit(surface(nx, py, pz), nx, ny, nz);
      });
}

void draw_shadow(Canvas& canvas, float cx, float cy, float rx, float ry, float strength) {
  canvas.fill(
      cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1,
      [&](float x, float y) { return std::hypot((x - cx) / rx, (y - cy) / ry) < 1 ? -1.0f : 1.0f; },
      [&](float x, float y) {
        const float d = std::hypot((x - cx) / rx, (y - cy) / ry);
        // The shape's edge is hard; the softness comes from the alpha, which is 0.75 of strength
        // halfway out and 0 at the rim.
        return Colour{0, 0, 0, strength * (1 - d * d)};
      });
}

void draw_glow(Canvas& canvas, float cx, float cy, float radius, const Colour& colour) {
  canvas.fill(
      cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1,
      [&](float x, float y) { return circle(x, y, cx, cy, radius); },
      [&](float x, float y) {
        const float t = std::max(0.0f, 1 - std::hypot(x - cx, y - cy) / radius);
        // Squaring makes the glow fall quickly: halfway out only a quarter of the alpha is left.
        return Colour{colour.r, colour.g, colour.b, colour.a * t * t};
      });
}

void draw_sparkle(Canvas& canvas, float cx, float cy, float size, float angle, const Colour& colour) {
  // Lets an animation shrink a sparkle to nothing and keeps the divisions by size below away from
  // zero.
  if (size <= 0.5f) return;
  draw_glow(canvas, cx, cy, size * 0.6f, Colour{colour.r, colour.g, colour.b, colour.a * 0.6f});
  const auto points = star_points(cx, cy, size, size * 0.18f, 4, angle);
  canvas.fill(
      cx - size - 1, cy - size - 1, cx + size + 1, cy + size + 1,
      [&](float x, float y) { return polygon(x, y, points); },
      [&](float x, float y) {
        return mix(rgb(0xFFFFFF, colour.a), colour, std::min(1.0f, std::hypot(x - cx, y - cy) / size * 1.6f));
      });
}

void draw_panel(Canvas& canvas, float cx, float cy, float hw, float hh, float radius, const Colour& base,
                bool pressed) {
  canvas.fill([&](float x, float y) { return rounded_box(x, y, cx, cy + 2, hw, hh, radius); },
              [](float, float) {
                return Colour{0, 0, 0, 0.4f};
              });
  canvas.fill([&](float x, float y) { return rounded_box(x, y, cx, cy, hw, hh, radius); },
              [&](float, float y) {
                const float t = (y - (cy - hh)) / (2 * hh);
                // t runs from 0 at the top edge to 1 at the bottom. A raised panel darkens from
                // 1.25 to 0.8, a pressed one brightens from 0.8 to 1.1, so it looks sunken.
                return shade(base, pressed ? 0.8f + 0.3f * t : 1.25f - 0.45f * t);
              });
  canvas.fill(
      [&](float x, float y) {
        // The absolute distance less 0.6 turns the box into an outline about 1.2 pixels wide, set
        // 1.5 pixels inside the edge.
        return std::fabs(rounded_box(x, y, cx, cy, hw - 1.5f, hh - 1.5f, std::max(1.0f, radius - 1))) - 0.6f;
      },
      [&](float, float y) { return rgb(0xFFFFFF, y < cy ? 0.45f : 0.1f); });
}

Colour metal(const Colour& base, float t) {
  // Both parts give 1.0 at t = 0.25, so there is no step; the factor falls from 1.25 at the top to
  // 0.625 at t = 1.
  const float light = t < 0.25f ? 1.25f - t : 1.0f - 0.5f * (t - 0.25f);
  return shade(base, light);
}

// Defined here, where SysFontFace is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
Faces::Faces() = default;
Faces::~Faces() = default;

const Lark::SysFontFace* Faces::get(const std::string& name, int size, bool bold) {
  std::unique_ptr<Lark::SysFontFace>& face = faces_[{name, size, bold}];
  if (!face) {
    face = std::make_unique<Lark::SysFontFace>();
    if (!face->Open(name, size, bold, false, false)) {
      // The empty entry stays in the map, so a later request tries to open the face again.
      // Returned pointers belong to the cache and last as long as it does.
      face.reset();
      return nullptr;
    }
  }
  return face.get();
}

bool draw_text(Faces& faces, Canvas& canvas, const std::wstring& text, const char* face_name, int size, bool bold,
               float x0, float y0, const Colour& colour, bool centred) {
  const Lark::SysFontFace* opened = faces.get(face_name, size, bold);
  if (opened == nullptr) return false;
  const Lark::SysFontFace& face = *opened;
  // One spare pixel on each side, matched by the pen starting at 1 and the baseline one row lower.
  int width = 2;
  for (const wchar_t c : text) width += face.Advance(c);
  const int height = face.Height() + 2;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  int pen = 1;
  for (const wchar_t c : text) {
    face.Render(c, pixels.data(), width, pen, face.Ascent() + 1, 0, 0, width, height);
    pen += face.Advance(c);
  }
  const int left = static_cast<int>(std::lround(centred ? x0 - static_cast<float>(width) / 2 : x0));
  const int top = static_cast<int>(std::lround(centred ? y0 - static_cast<float>(height) / 2 : y0));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int tx = left + x;
      const int ty = top + y;
      if (tx < 0 || ty < 0 || tx >= canvas.width() || ty >= canvas.height()) continue;
      const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
      // Only the alpha byte of the rendered glyphs is used; the colour comes from the caller.
      const float coverage = static_cast<float>(p >> 24) / 255.0f;
      if (coverage > 0) canvas.blend(tx, ty, colour, coverage);
    }
  }
  return true;
}

std::string upper(std::string text) {
  // The cast matters because toupper is undefined for negative values, which a plain char can
  // hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return text;
}

}  // namespace sample_data
