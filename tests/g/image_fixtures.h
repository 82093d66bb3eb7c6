// Small images and helpers shared by the raster tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "g/image_row.h"
#include "g/rect.h"

namespace nurax::g {

inline void PrintTo(const Rect& r, std::ostream* out) {
  *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace test {

// A width x height image of the format, every byte set to `byte`.
template <class Kind = ImageRow>
std::unique_ptr<Kind> make_image(std::int32_t width, std::int32_t height, const PelFmt& format, std::uint8_t byte = 0) {
  auto image = std::make_unique<Kind>();
  image->reallocate(width, height, format);
  std::memset(image->bits(), byte, static_cast<std::size_t>(image->pitch()) * static_cast<std::size_t>(height));
  return image;
}

template <class Kind = ImageRow>
std::unique_ptr<Kind> make_image(std::int32_t width, std::int32_t height, PelFmtId id, std::uint8_t byte = 0) {
  return make_image<Kind>(width, height, PelFmt(id), byte);
}

// Raw pixel access by the format's width, all bytes included.
inline std::uint8_t* pixel_at(ImageRow& image, std::int32_t x, std::int32_t y) {
  return image.bits() + y * image.pitch() + x * bytes_per_pixel(image.format().id());
}

inline std::uint32_t read_raw(ImageRow& image, std::int32_t x, std::int32_t y) {
  std::uint32_t value = 0;
  std::memcpy(&value, pixel_at(image, x, y), static_cast<std::size_t>(bytes_per_pixel(image.format().id())));
  return value;
}

inline void write_raw(ImageRow& image, std::int32_t x, std::int32_t y, std::uint32_t value) {
  std::memcpy(pixel_at(image, x, y), &value, static_cast<std::size_t>(bytes_per_pixel(image.format().id())));
}

inline std::vector<std::uint8_t> snapshot(const ImageRow& image) {
  return std::vector<std::uint8_t>(image.bits(), image.bits() + image.pitch() * image.height());
}

// Runs f and expects the library's "NOT IMPLEMENTED" failure.
inline void expect_not_implemented(const std::function<void()>& f) {
  try {
    f();
    ADD_FAILURE() << "no exception";
  } catch (const nurax::Exception& e) {
    EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
  }
}

// An in-memory image that counts its locks and can refuse them, standing in
// for kinds whose locking does work (and can fail).
class CountingImage : public ImageRow {
 public:
  void lock(Lock& lock, const Rect* rect, std::int32_t mode) override {
    if (fail_locks) throw std::runtime_error("lock failed");
    ++locks;
    ImageRow::lock(lock, rect, mode);
  }
  void unlock(Lock& lock) override {
    ++unlocks;
    ImageRow::unlock(lock);
  }

  bool fail_locks = false;
  int locks = 0;
  int unlocks = 0;
};

}  // namespace test
}  // namespace nurax::g
