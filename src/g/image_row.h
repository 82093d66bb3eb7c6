// The in-memory image: rows one after the other in one heap block.
#pragma once

#include <cstdint>
#include <memory>

#include "g/image.h"

namespace nurax::g {

class ImageRow : public Image {
 public:
  ImageRow() = default;
  ~ImageRow() override;

  std::unique_ptr<Image> clone() override;
  // pitch = bytes_per_pixel(id) * width; a new uninitialised block.
  void allocate() override;
  // Releases the block and the colour key; the image is 0 x 0 until the
  // next reallocate.
  void free() override;
  // An address computation only: any number of locks may be held at once.
  void lock(Lock& lock, const Rect* rect, std::int32_t mode) override;
  void unlock(Lock& lock) override;

  std::uint8_t* bits() const { return bits_; }
  std::int32_t pitch() const { return pitch_; }

 private:
  void release_bits();

  std::uint8_t* bits_ = nullptr;
  std::int32_t pitch_ = 0;
  std::uint8_t owns_bits_ = 0;
};

}  // namespace nurax::g
