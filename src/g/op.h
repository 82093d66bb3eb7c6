// Raster operations. An image applies an operation to itself and runs the
// operation's routine for its own pixel format (Image::apply); operations
// with a source dispatch once more, on the source's format, so that every
// pair of formats has a routine of its own and no routine tests a format per
// pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "g/pixel_types.h"
#include "g/rect.h"

namespace nurax::g {

class Image;

class Op {
 public:
  virtual ~Op();

  // Set by Image::apply to the clipped rect; none means the whole image.
  std::optional<Rect> target;
  Image* destination = nullptr;

 protected:
  friend class Image;

  Op() = default;
  Op(const Op&) = default;
  Op& operator=(const Op&) = default;

  // The routines, one per kind of image; each does nothing unless a class
  // says otherwise.
  virtual void run_palette();  // an image with a palette
  virtual void run_fmt12();
  virtual void run_fmt9();
  virtual void run_fmt10();
  virtual void run_fmt11();
  virtual void run_rgbx4444();
  virtual void run_rgba4444();
  virtual void run_rgbx5551();
  virtual void run_rgba5551();
  virtual void run_rgb565();
  virtual void run_rgb888();
  virtual void run_rgba8888();
  virtual void run_rgbx8888();

  // The failure of a routine that does not exist for a format.
  [[noreturn]] static void not_implemented();
};

// Routes the eight pixel-type routines of Base to one member template of
// Derived, `template <class T> void run_format()`, T being the image's pixel
// type. Derived befriends this class.
template <class Derived, class Base>
class FormatSlots : public Base {
 public:
  template <class... Args>
  explicit FormatSlots(Args&&... args) : Base(std::forward<Args>(args)...) {}

 protected:
  void run_rgbx4444() override { self().template run_format<Rgbx4444>(); }
  void run_rgba4444() override { self().template run_format<Rgba4444>(); }
  void run_rgbx5551() override { self().template run_format<Rgbx5551>(); }
  void run_rgba5551() override { self().template run_format<Rgba5551>(); }
  void run_rgb565() override { self().template run_format<Rgb565>(); }
  void run_rgb888() override { self().template run_format<Rgb888>(); }
  void run_rgba8888() override { self().template run_format<Rgba8888>(); }
  void run_rgbx8888() override { self().template run_format<Rgbx8888>(); }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
};

// An operation on one image. Its routines exist only for the eight pixel
// types; the others fail.
class UOp : public Op {
 public:
  ~UOp() override;

 protected:
  UOp() = default;
  UOp(const UOp&) = default;

  void run_palette() override;
  void run_fmt12() override;
  void run_fmt9() override;
  void run_fmt10() override;
  void run_fmt11() override;

  // The target rect within the destination: all a routine may touch.
  Rect target_in_destination() const;
};

// An operation that reads a source image and changes the destination.
class BOp : public Op {
 public:
  ~BOp() override;

  Image* source = nullptr;
  std::optional<Rect> source_rect;  // none: the whole source

 protected:
  BOp() = default;
  BOp(const BOp&) = default;

  // The source rect a routine reads: the given one or the whole source.
  Rect source_rect_or_bounds() const;
};

// Deletes operations made by the image context.
struct OpRelease {
  void operator()(Op* op) const noexcept;
};

template <class T>
using OpPtr = std::unique_ptr<T, OpRelease>;

}  // namespace nurax::g
