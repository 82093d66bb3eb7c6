// Decoding PNG, JPEG and GIF files of 64 x 64 and 1024 x 1024 pixels with
// our readers, each beside stb_image (and giflib for GIF) on the same file,
// from the disk into 0xAARRGGBB words ("png/1024/ours" against
// "png/1024/stb").
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <stb/stb_image.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/image_files/gif_reader.h"
#include "framework/graphics/image_files/jpeg_reader.h"
#include "framework/graphics/image_files/jpeg_writer.h"
#include "framework/graphics/image_files/png_reader.h"
#include "framework/graphics/image_files/png_writer.h"

namespace {

// Setup happens before main: initialising registered calls Files(), which encodes one file per
// format and side, and then binds each path and side to the decoders that are to read it.
// BENCHMARK_MAIN runs those bound functions, so encoding stays outside the timed loops, while
// opening, decoding and freeing fall inside them. The decoders share nothing but the files, which
// stay until the static BenchFiles is destroyed at exit. Every decoder reports its work in pixels,
// which makes the rates of the two sides comparable.
const int sides[] = {64, 1024};

// Smooth gradients with some grain, as game art compresses.
std::uint8_t Channel(int x, int y, int k) {
  // The weights k + 1 and 3 - k add up to 4, so along the diagonal the gradient equals x, and the
  // remainder adds 0 to 4 of grain. Beyond 255 the cast wraps: x = y = 300 with k = 0 gives 300 +
  // 0, stored as 44.
  return static_cast<std::uint8_t>((x * (k + 1) + y * (3 - k)) / 4 + ((x * 7 + y * 13 + k) % 5));
}

// The files of every side, written once into a folder of the process.
class BenchFiles {
 public:
  // The process id in the name keeps two runs at the same time from writing to, or removing, each
  // other's files.
  BenchFiles() : mFolder(std::filesystem::temp_directory_path() / ("nurax-image-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(mFolder);
    for (int side : sides) {
      ImageLib::Image image;
      if (!image.Allocate(side, side)) std::abort();
      for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
          // Channels 0, 1 and 2 become red, green and blue under full alpha. At x = 4, y = 0 they
          // are 4, 6 and 3, which gives 0xFF040603.
          image.Row(y)[x] = 0xFF000000u | static_cast<std::uint32_t>(Channel(x, y, 0)) << 16 |
                            static_cast<std::uint32_t>(Channel(x, y, 1)) << 8 | Channel(x, y, 2);
        }
      }
      if (!ImageLib::WritePNGImage(Path("png", side), image) ||
          !ImageLib::WriteJPEGImage(Path("jpg", side), image, 90) || !WriteGif(Path("gif", side), side))
        std::abort();
    }
  }
  ~BenchFiles() { std::filesystem::remove_all(mFolder); }
  BenchFiles(const BenchFiles&) = delete;
  BenchFiles& operator=(const BenchFiles&) = delete;

  std::string Path(const std::string& extension, int side) const {
    return (mFolder / (std::to_string(side) + "." + extension)).string();
  }

 private:
  // 256 colours through giflib's own encoder.
  static bool WriteGif(const std::string& path, int side) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr) return false;
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) {
      // The three ramps differ so that a wrong index shows in every channel; blue wraps, so entry
      // 100 is (100, 155, 44).
      map->Colors[i] =
          GifColorType{static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i), static_cast<GifByteType>(i * 3)};
    }
    // The map goes in as the global one and the image gets none of its own, which decides the map
    // DecodeGiflib picks.
    bool written = EGifPutScreenDesc(gif, side, side, 8, 0, map) == GIF_OK &&
                   EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(side));
    for (int y = 0; written && y < side; ++y) {
      // The palette has 256 entries, so any byte from Channel is a valid index.
      for (int x = 0; x < side; ++x) line[static_cast<std::size_t>(x)] = Channel(x, y, 0);
      written = EGifPutLine(gif, line.data(), side) == GIF_OK;
    }
    GifFreeMapObject(map);
    // The close stands left of && so that it runs even after a failed write.
    return EGifCloseFile(gif, &error) == GIF_OK && written;
  }

  std::filesystem::path mFolder;
};

const BenchFiles& Files() {
  static const BenchFiles files;
  return files;
}

void SetPixels(benchmark::State& state, int side) { state.SetItemsProcessed(state.iterations() * side * side); }

// One body serves the three formats through the reader pointer. The image is released at the end
// of each pass, so its freeing is timed, as it is for the peers.
void DecodeOurs(benchmark::State& state, std::unique_ptr<ImageLib::Image> (*reader)(const std::string&),
                std::string path, int side) {
  for (auto _ : state) {
    auto image = reader(path);
    if (!image) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(image);
  }
  SetPixels(state, side);
}

void DecodeStb(benchmark::State& state, std::string path, int side) {
  for (auto _ : state) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds, so a JPEG is also expanded to
    // red, green, blue and alpha bytes.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  SetPixels(state, side);
}

// The first image's indices through the colour map into 0xAARRGGBB words.
void DecodeGiflib(benchmark::State& state, std::string path, int side) {
  for (auto _ : state) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    // The order matters: DGifSlurp needs an open file, and SavedImages[0] may be read only when
    // ImageCount is at least 1.
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
      state.SkipWithError("decoding failed");
      break;
    }
    const SavedImage& first = gif->SavedImages[0];
    const ColorMapObject* map = first.ImageDesc.ColorMap != nullptr ? first.ImageDesc.ColorMap : gif->SColorMap;
    // Sized from the side argument and not from the file, so side must match the image that path
    // names, or the loop would run past RasterBits.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const GifColorType& c = map->Colors[first.RasterBits[i]];
      pixels[i] =
          0xFF000000u | static_cast<std::uint32_t>(c.Red) << 16 | static_cast<std::uint32_t>(c.Green) << 8 | c.Blue;
    }
    benchmark::DoNotOptimize(pixels.data());
    DGifCloseFile(gif, &error);
  }
  SetPixels(state, side);
}

// Registered side by side: ours, then the peers on the same file.
const bool registered = [] {
  struct Format {
    const char* name;
    const char* extension;
    std::unique_ptr<ImageLib::Image> (*reader)(const std::string&);
    bool giflib;
  };
  // The extension must be one that the BenchFiles constructor wrote, which is why "jpeg" is paired
  // with "jpg".
  const Format formats[] = {{"png", "png", ImageLib::GetPNGImage, false},
                            {"jpeg", "jpg", ImageLib::GetJPEGImage, false},
                            {"gif", "gif", ImageLib::GetGIFImage, true}};
  for (const Format& format : formats) {
    for (int side : sides) {
      const std::string name = std::string(format.name) + "/" + std::to_string(side);
      const std::string path = Files().Path(format.extension, side);
      benchmark::RegisterBenchmark((name + "/ours").c_str(), DecodeOurs, format.reader, path, side);
      benchmark::RegisterBenchmark((name + "/stb").c_str(), DecodeStb, path, side);
      if (format.giflib) benchmark::RegisterBenchmark((name + "/giflib").c_str(), DecodeGiflib, path, side);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
