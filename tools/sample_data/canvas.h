// A picture drawn in floating-point colour: shapes given by their signed
// distance are filled with an anti-aliased edge, and the result is saved
// through the project's PNG and JPEG writers.
#pragma once

#include <filesystem>
#include <vector>

namespace sample_data {

struct Colour {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
};

// Makes the missing folders of a file about to be written, as any folder of
// installed data is made (under the mask, for every user who runs the game);
// false when they could not be made.
[[nodiscard]] bool make_folder_for(const std::filesystem::path& file);

// 0xRRGGBB.
Colour rgb(unsigned hex, float alpha = 1);
Colour mix(const Colour& from, const Colour& to, float t);
// The colour channels times f, alpha kept.
Colour shade(const Colour& colour, float f);

// Signed distances, negative inside, in pixels.
float circle(float x, float y, float cx, float cy, float r);
// An ellipse of radii rx and ry; near its edge the distance is close to
// pixels, so that the edge is smoothed over about one pixel.
float ellipse(float x, float y, float cx, float cy, float rx, float ry);
float rounded_box(float x, float y, float cx, float cy, float half_width, float half_height, float radius);
float capsule(float x, float y, float ax, float ay, float bx, float by, float radius);
// Closed polygon of points (x0, y0, x1, y1, ...).
float polygon(float x, float y, const std::vector<float>& points);
// Points of a star of n tips turned by angle (radians).
std::vector<float> star_points(float cx, float cy, float outer, float inner, int tips, float angle);

// Value noise in 0..1 with a smooth fall between lattice points spaced by
// scale; the same arguments always give the same value.
float noise(float x, float y, float scale, unsigned seed);

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const Colour& at(int x, int y) const { return pixels_[index(x, y)]; }

  // Sets every pixel to paint(x, y) at the pixel's centre.
  template <class Paint>
  void paint(const Paint& paint) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x)
        pixels_[index(x, y)] = paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    }
  }

  // Blends paint over the pixels inside the shape dist, the edge smoothed
  // over one pixel; only the pixels of the box (left, top, right, bottom)
  // are visited.
  template <class Distance, class Paint>
  void fill(float left, float top, float right, float bottom, const Distance& dist, const Paint& paint) {
    const int x0 = clamp_x(left);
    const int x1 = clamp_x(right + 1);
    const int y0 = clamp_y(top);
    const int y1 = clamp_y(bottom + 1);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        const float py = static_cast<float>(y) + 0.5f;
        const float coverage = 0.5f - dist(px, py);
        if (coverage > 0) blend(x, y, paint(px, py), coverage > 1 ? 1 : coverage);
      }
    }
  }

  // Blends over the whole canvas.
  template <class Distance, class Paint>
  void fill(const Distance& dist, const Paint& paint) {
    fill(0, 0, static_cast<float>(width_), static_cast<float>(height_), dist, paint);
  }

  void blend(int x, int y, const Colour& colour, float coverage);
  // Copies the other canvas with its top left corner at (x, y).
  void place(const Canvas& other, int x, int y);

  [[nodiscard]] bool write_png(const std::filesystem::path& path) const;
  [[nodiscard]] bool write_jpeg(const std::filesystem::path& path, int quality) const;

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int clamp_x(float x) const;
  int clamp_y(float y) const;

  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

}  // namespace sample_data
