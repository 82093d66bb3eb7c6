// Drawing pieces shared by the picture generators: lit spheres, soft
// shadows, bevelled panels, glows and sparkles, glyphs from the DejaVu faces,
// and the step that saves a picture into the data folder.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "canvas.h"

namespace Lark {
class SysFontFace;
}

namespace sample_data {

constexpr float pi = 3.14159265f;

// Saves the canvas as PNG at path below the data folder (the manifest names
// the file; several ids may share one).
[[nodiscard]] bool save(const std::filesystem::path& folder, const std::string& path, const Canvas& canvas);

// A row of n square cels of size, each drawn by draw(canvas, centre x, centre
// y, cel index).
Canvas cel_row(int size, int n, const std::function<void(Canvas&, float, float, int)>& draw);

// Lambert light from the upper left with a specular spot: the colour of a
// sphere point whose normal is (nx, ny, nz).
Colour lit(const Colour& base, float nx, float ny, float nz);
// A shaded sphere whose surface is given by surface(x, y, z) of the unturned
// sphere, turned by angle about the horizontal axis so that a row of cels
// shows it rolling down the picture (the way the game turns it to its path).
void draw_sphere(Canvas& canvas, float cx, float cy, float r, float angle,
                 const std::function<Colour(float, float, float)>& surface);
// A soft dark ellipse.
void draw_shadow(Canvas& canvas, float cx, float cy, float rx, float ry, float strength);
// A radial glow: colour at the centre fading to nothing at radius.
void draw_glow(Canvas& canvas, float cx, float cy, float radius, const Colour& colour);
// A four-pointed sparkle with a glowing core.
void draw_sparkle(Canvas& canvas, float cx, float cy, float size, float angle, const Colour& colour);
// A bevelled panel: drop shadow, gradient body, a light top edge.
void draw_panel(Canvas& canvas, float cx, float cy, float hw, float hh, float radius, const Colour& base, bool pressed);
// Metal: a vertical gradient with a bright line near the top; t in 0..1.
Colour metal(const Colour& base, float t);

// Installed faces by name, pixel size and weight, each opened once: opening
// one asks fontconfig, which takes a while.
class Faces {
 public:
  Faces();
  Faces(const Faces&) = delete;
  Faces& operator=(const Faces&) = delete;
  ~Faces();

  // The face, opened on first use; null (the reason logged) when it cannot
  // be opened.
  const Lark::SysFontFace* get(const std::string& name, int size, bool bold);

 private:
  std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Lark::SysFontFace>> faces_;
};

// The text drawn in colour with the DejaVu face (bold when asked) at size
// pixels, centred on (x, y), or with its top left corner there when not
// centred; false when the face cannot be opened.
[[nodiscard]] bool draw_text(Faces& faces, Canvas& canvas, const std::wstring& text, const char* face, int size,
                             bool bold, float x, float y, const Colour& colour, bool centred = true);

// ASCII upper case.
std::string upper(std::string text);

}  // namespace sample_data
