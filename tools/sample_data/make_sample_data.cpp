// make_sample_data <data folder>: writes the start of the game's own data
// set: the resource manifest "resources.xml" with a few pictures, a sound,
// an image font drawn from blocks, and a system font. Every byte follows
// from this file, so the output is the same on every run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/graphics/image_files/image_lib_image.h"
#include "framework/graphics/image_files/jpeg_writer.h"
#include "framework/graphics/image_files/png_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr double pi = 3.14159265358979323846;

// Glyph cells of the digits font: a 3 x 5 dot pattern per digit, each dot
// two pixels wide, in cells of 8 x 12 pixels.
constexpr int glyph_cell_width = 8;
constexpr int glyph_cell_height = 12;
constexpr const char* digit_dots[10] = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111",
};

bool Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WritePng(const fs::path& path, const ImageLib::Image& image) {
  fs::create_directories(path.parent_path());
  return ImageLib::WritePNGImage(path.string(), image);
}

std::uint32_t Argb(int a, int r, int g, int b) {
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
         static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// Four cels of a shaded ball turning: the highlight moves round the ball.
bool MakeBall(ImageLib::Image& image) {
  constexpr int cel = 32;
  constexpr int cels = 4;
  if (!image.Allocate(cel * cels, cel)) return false;
  for (int c = 0; c < cels; ++c) {
    const double angle = 2 * pi * c / cels;
    const double hx = 16 + 6 * std::cos(angle);
    const double hy = 16 + 6 * std::sin(angle);
    for (int y = 0; y < cel; ++y) {
      for (int x = 0; x < cel; ++x) {
        const double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
        const double h = std::hypot(x + 0.5 - hx, y + 0.5 - hy);
        const int light = static_cast<int>(std::lround(std::max(0.0, 120 - 12 * h)));
        const int alpha = d < 14.5 ? 255 : d < 15.5 ? static_cast<int>(std::lround(255 * (15.5 - d))) : 0;
        image.Row(y)[c * cel + x] = Argb(alpha, std::min(255, 135 + light), std::min(255, 20 + light), 30);
      }
    }
  }
  return true;
}

// A soft shadow that exists only as an alpha file: the manifest gives it a
// colour.
bool MakeShadow(ImageLib::Image& image) {
  if (!image.Allocate(32, 16)) return false;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double d = std::hypot((x + 0.5 - 16) / 16, (y + 0.5 - 8) / 8);
      const int level = d < 1 ? static_cast<int>(std::lround(160 * (1 - d))) : 0;
      image.Row(y)[x] = Argb(255, level, level, level);
    }
  }
  return true;
}

// The menu's background: a vertical gradient with a band of light.
bool MakeBackground(ImageLib::Image& image) {
  if (!image.Allocate(160, 120)) return false;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      const int band = std::abs(x - y - 20) < 12 ? 40 : 0;
      image.Row(y)[x] = Argb(255, 20 + band, 40 + y / 2 + band, 90 + y + band / 2);
    }
  }
  return true;
}

bool MakeGlyphs(ImageLib::Image& image) {
  if (!image.Allocate(glyph_cell_width * 10, glyph_cell_height)) return false;
  for (int digit = 0; digit < 10; ++digit) {
    for (int dot = 0; dot < 15; ++dot) {
      if (digit_dots[digit][dot] != '1') continue;
      const int left = digit * glyph_cell_width + 1 + dot % 3 * 2;
      const int top = 1 + dot / 3 * 2;
      for (int y = top; y < top + 2; ++y) {
        for (int x = left; x < left + 2; ++x) image.Row(y)[x] = Argb(255, 255, 255, 255);
      }
    }
  }
  return true;
}

std::string GlyphDescriptor() {
  std::string chars;
  std::string rects;
  std::string widths;
  for (int digit = 0; digit < 10; ++digit) {
    const std::string separator = digit == 0 ? "" : ", ";
    chars += separator + "'" + std::to_string(digit) + "'";
    rects += separator + "(" + std::to_string(digit * glyph_cell_width) + ", 0, " + std::to_string(glyph_cell_width) +
             ", " + std::to_string(glyph_cell_height) + ")";
    widths += separator + "8";
  }
  return "# Digits of 3 x 5 dots for scores and counters.\n"
         "SetDefaultPointSize 12;\n"
         "CreateLayer Main; LayerSetImage Main 'digits.png'; LayerSetPointSize Main 12;\n"
         "LayerSetAscent Main 11; LayerSetDefaultHeight Main 12;\n"
         "LayerSetImageMap Main (" +
         chars + ")\n  (" + rects + ");\nLayerSetCharWidths Main (' ', " + chars + ") (5, " + widths + ");\n";
}

void PutLe(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A short click: a decaying 880 Hz tone, 16-bit mono PCM at 22050 Hz.
std::string ClickWav() {
  constexpr std::uint32_t rate = 22050;
  constexpr std::uint32_t samples = rate / 20;
  std::string data;
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double value = 12000 * std::exp(-t * 60) * std::sin(2 * pi * 880 * t);
    PutLe(data, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value))), 2);
  }
  std::string bytes = "RIFF";
  PutLe(bytes, static_cast<std::uint32_t>(36 + data.size()), 4);
  bytes += "WAVEfmt ";
  PutLe(bytes, 16, 4);
  PutLe(bytes, 1, 2);  // PCM
  PutLe(bytes, 1, 2);  // mono
  PutLe(bytes, rate, 4);
  PutLe(bytes, rate * 2, 4);
  PutLe(bytes, 2, 2);
  PutLe(bytes, 16, 2);
  bytes += "data";
  PutLe(bytes, static_cast<std::uint32_t>(data.size()), 4);
  return bytes + data;
}

const char* const manifest =
    "<?xml version=\"1.0\"?>\n"
    "<!-- Every image, sound and font of the game by group. Made by tools/sample_data. -->\n"
    "<ResourceManifest>\n"
    "  <Resources id=\"Init\">\n"
    "    <SetDefaults path=\"data\" idprefix=\"IMAGE_\"/>\n"
    "    <Image path=\"images/background.jpg\"/>\n"
    "    <SetDefaults idprefix=\"FONT_\"/>\n"
    "    <Font id=\"DIGITS\" path=\"fonts/digits.txt\"/>\n"
    "    <Font id=\"TEXT\" path=\"!sys:DejaVu Sans\" size=\"12\"/>\n"
    "    <Font id=\"TEXT_BOLD\" path=\"!sys:DejaVu Sans\" size=\"12\" bold=\"\"/>\n"
    "  </Resources>\n"
    "  <Resources id=\"Game\">\n"
    "    <SetDefaults path=\"data\" idprefix=\"IMAGE_\"/>\n"
    "    <Image path=\"images/ball.png\" cols=\"4\" anim=\"loop\" framedelay=\"6\"/>\n"
    "    <Image id=\"SHADOW\" path=\"images/shadow\" alphacolor=\"202020\"/>\n"
    "    <SetDefaults idprefix=\"SOUND_\"/>\n"
    "    <Sound id=\"CLICK\" path=\"sounds/click.wav\" volume=\"0.8\"/>\n"
    "  </Resources>\n"
    "</ResourceManifest>\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_data <data folder>\n");
    return 2;
  }
  const fs::path folder = argv[1];
  ImageLib::Image ball;
  ImageLib::Image shadow;
  ImageLib::Image background;
  ImageLib::Image glyphs;
  const bool written = MakeBall(ball) && WritePng(folder / "images/ball.png", ball) && MakeShadow(shadow) &&
                       WritePng(folder / "images/_shadow.png", shadow) && MakeBackground(background) &&
                       ImageLib::WriteJPEGImage((folder / "images/background.jpg").string(), background, 85) &&
                       MakeGlyphs(glyphs) && WritePng(folder / "fonts/digits.png", glyphs) &&
                       Write(folder / "fonts/digits.txt", GlyphDescriptor()) &&
                       Write(folder / "sounds/click.wav", ClickWav()) && Write(folder / "resources.xml", manifest);
  if (!written) {
    std::fprintf(stderr, "cannot write the sample data into %s\n", folder.string().c_str());
    return 1;
  }
  return 0;
}
