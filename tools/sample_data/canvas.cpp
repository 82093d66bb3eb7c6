/*
 * Holds the drawing base of the tool: colour arithmetic, shapes, noise, and a canvas of float
 * pixels that can be saved as PNG or JPEG. The shape functions return a distance from the outline,
 * negative inside and positive outside, roughly in pixels, so callers can combine them with min or
 * fabs. Colours keep their alpha separate from the channels, and values are limited to 0..1 when
 * blended and again when turned into bytes. Saving makes the folder, converts the pixels and then
 * calls the image writer, giving up at the first step that fails.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/graphics/image_files/image_lib_image.h"
#include "framework/graphics/image_files/jpeg_writer.h"
#include "framework/graphics/image_files/png_writer.h"

namespace sample_data {
namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

std::uint32_t byte_of(float v) { return static_cast<std::uint32_t>(std::lround(clamp01(v) * 255.0f)); }

// The arithmetic is unsigned, so overflow wraps and negative coordinates are allowed. The same
// input gives the same value on each run, which keeps the noise repeatable.
std::uint32_t hash(int x, int y, unsigned seed) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

float lattice(int x, int y, unsigned seed) { return static_cast<float>(hash(x, y, seed) & 0xFFFF) / 65535.0f; }

bool to_file_image(const Canvas& canvas, ImageLib::Image& image) {
  if (!image.Allocate(canvas.width(), canvas.height())) return false;
  for (int y = 0; y < canvas.height(); ++y) {
    std::uint32_t* row = image.Row(y);
    for (int x = 0; x < canvas.width(); ++x) {
      const Colour& c = canvas.at(x, y);
      // Packs alpha into the top byte, then red, green and blue: opaque red is 0xFFFF0000.
      row[x] = byte_of(c.a) << 24 | byte_of(c.r) << 16 | byte_of(c.g) << 8 | byte_of(c.b);
    }
  }
  return true;
}

}  // namespace

bool make_folder_for(const std::filesystem::path& file) {
  std::error_code error;
  // With the error code passed in, a failure to create the folder is returned instead of thrown; a
  // folder that already exists is no error.
  std::filesystem::create_directories(file.parent_path(), error);
  return !error;
}

Colour rgb(unsigned hex, float alpha) {
  return {static_cast<float>(hex >> 16 & 0xFF) / 255.0f, static_cast<float>(hex >> 8 & 0xFF) / 255.0f,
          static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

// Alpha is mixed as well, and t is not limited, so values outside 0..1 extrapolate.
Colour mix(const Colour& from, const Colour& to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

Colour shade(const Colour& colour, float f) { return {colour.r * f, colour.g * f, colour.b * f, colour.a}; }

float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  // The normalised distance divided by its gradient: close to pixels near
  // the edge all round, so that rings keep one width.
  const float nx = (x - cx) / rx;
  const float ny = (y - cy) / ry;
  const float k = std::hypot(nx, ny);
  const float gradient = std::hypot(nx / rx, ny / ry);
  // At the centre the gradient is zero and the division below would be 0 / 0, so the depth there
  // is given as the smaller radius.
  if (gradient <= 0) return -std::min(rx, ry);
  // With equal radii this is exactly the distance to a circle. For rx = 10 and a point 12 to the
  // right, it is 0.2 * 1.2 / 0.12 = 2 pixels.
  return (k - 1) * k / gradient;
}

float rounded_box(float x, float y, float cx, float cy, float half_width, float half_height, float radius) {
  const float qx = std::fabs(x - cx) - half_width + radius;
  const float qy = std::fabs(y - cy) - half_height + radius;
  // The first term measures outside the corners, the second inside the box. At the centre of a box
  // with half sizes 10 and 5 and radius 2, it gives 0 - 3 - 2 = -5.
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float capsule(float x, float y, float ax, float ay, float bx, float by, float radius) {
  const float dx = bx - ax;
  const float dy = by - ay;
  const float length2 = dx * dx + dy * dy;
  // Clamping t to the segment gives the round ends. When both ends coincide t stays 0 and the
  // shape is a circle.
  const float t = length2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(x - ax - t * dx, y - ay - t * dy) - radius;
}

float polygon(float x, float y, const std::vector<float>& points) {
  const std::size_t n = points.size() / 2;
  float nearest = 1e30f;
  bool inside = false;
  // j trails i and starts at the last point, so the closing edge is included. Without points the
  // loop is skipped and everything counts as outside.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const float xi = points[2 * i];
    const float yi = points[2 * i + 1];
    const float xj = points[2 * j];
    const float yj = points[2 * j + 1];
    nearest = std::min(nearest, capsule(x, y, xi, yi, xj, yj, 0));
    // Each edge crossed to the right of the point flips inside. Comparing with > on both ends
    // counts a shared corner once and skips level edges, so yj - yi is never zero here.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside ? -nearest : nearest;
}

std::vector<float> star_points(float cx, float cy, float outer, float inner, int tips, float angle) {
  std::vector<float> points;
  for (int i = 0; i < 2 * tips; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    // Tips and notches alternate, starting with a tip straight up at angle 0; five tips give steps
    // of 36 degrees.
    const float a = angle + static_cast<float>(i) * 3.14159265f / static_cast<float>(tips);
    points.push_back(cx + r * std::sin(a));
    points.push_back(cy - r * std::cos(a));
  }
  return points;
}

float noise(float x, float y, float scale, unsigned seed) {
  const float fx = x / scale;
  const float fy = y / scale;
  const int ix = static_cast<int>(std::floor(fx));
  const int iy = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(ix);
  const float ty = fy - static_cast<float>(iy);
  // The smoothed weight has zero slope at 0 and 1, so no creases show along the lattice lines.
  const float sx = tx * tx * (3 - 2 * tx);
  const float sy = ty * ty * (3 - 2 * ty);
  const float top = lattice(ix, iy, seed) + (lattice(ix + 1, iy, seed) - lattice(ix, iy, seed)) * sx;
  const float bottom = lattice(ix, iy + 1, seed) + (lattice(ix + 1, iy + 1, seed) - lattice(ix, iy + 1, seed)) * sx;
  return top + (bottom - top) * sy;
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Colour{0, 0, 0, 0}) {}

void Canvas::blend(int x, int y, const Colour& colour, float coverage) {
  Colour& under = pixels_[index(x, y)];
  const float a = clamp01(colour.a) * coverage;
  const float out = a + under.a * (1 - a);
  // Nothing is visible in either layer, and dividing by out would fail.
  if (out <= 0) return;
  const auto channel = [&](float top, float bottom) { return (clamp01(top) * a + bottom * under.a * (1 - a)) / out; };
  under = {channel(colour.r, under.r), channel(colour.g, under.g), channel(colour.b, under.b), out};
}

void Canvas::place(const Canvas& other, int x, int y) {
  for (int j = 0; j < other.height_; ++j) {
    for (int i = 0; i < other.width_; ++i) {
      // Copies pixels without blending, transparent ones included, and drops whatever falls
      // outside.
      if (x + i >= 0 && x + i < width_ && y + j >= 0 && y + j < height_) pixels_[index(x + i, y + j)] = other.at(i, j);
    }
  }
}

// The upper limit is the width itself, one past the last column, so the result suits an exclusive
// end but not an index.
int Canvas::clamp_x(float x) const { return std::clamp(static_cast<int>(std::floor(x)), 0, width_); }
int Canvas::clamp_y(float y) const { return std::clamp(static_cast<int>(std::floor(y)), 0, height_); }

bool Canvas::write_png(const std::filesystem::path& path) const {
  ImageLib::Image image;
  return make_folder_for(path) && to_file_image(*this, image) && ImageLib::WritePNGImage(path.string(), image);
}

bool Canvas::write_jpeg(const std::filesystem::path& path, int quality) const {
  ImageLib::Image image;
  return make_folder_for(path) && to_file_image(*this, image) &&
         ImageLib::WriteJPEGImage(path.string(), image, quality);
}

}  // namespace sample_data
