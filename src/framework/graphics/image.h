// The base of every picture the framework draws and draws into: size, cels,
// the parent of a view, and the drawing slots that every image class
// overrides; Image::Lock gives scoped access to a rectangle of pixels.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/point2.h"
#include "framework/color.h"
#include "framework/graphics/anim_info.h"
#include "framework/rect.h"
#include "framework/tri_vertex.h"

namespace nurax::platform {
class IDirect3DTexture9;
}

namespace Lark {

class Graphics;
class Matrix3;

class Image {
 public:
  class Lock;

  // Lock modes: read only; anything else means the holder writes.
  static constexpr int lock_read = 1;
  static constexpr int lock_write = 2;

  Image();
  // Shares the parent but is not a placed view: its view rectangle is zeros
  // and it holds no use of an atlas.
  Image(const Image& other);
  Image& operator=(const Image&) = delete;

  // The drawing slots. Coordinates arrive translated and clipped by the
  // drawing context; the base draws nothing.
  virtual ~Image();
  virtual int GetMemorySize();
  // `hint` is read by no image class.
  virtual bool PolyFill(const nurax::math::Point2<int>* points, int count, const Rect& clip, const Color& color,
                        int drawMode, int tx, int ty, bool hint);

 protected:
  // Called on the root of a view chain with root coordinates; fills the
  // lock's rectangle, pixel pointer and pitch. The base leaves the pointer
  // null: the lock failed.
  virtual void do_lock(Lock& lock, const Rect& rect, int mode);
  virtual void do_unlock(Lock& lock);
  // (x, y) inside the image; reads through a 1 x 1 read lock.
  virtual Color do_get_pixel(int x, int y);

 public:
  virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
  // The outline as four fills, covering width + 1 columns and height + 1 rows.
  virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
  virtual void ClearRect(const Rect& rect);
  virtual void DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode);
  virtual void DrawLineAA(double startX, double startY, double endX, double endY, const Color& color, int drawMode);
  // One FillRect per span.
  virtual void FillScanLines(const Span* spans, int count, const Color& color, int drawMode);
  // `coverageHeight` is read by no image class.
  virtual void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                         const std::uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                                         int coverageHeight);
  virtual void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
  virtual void BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode);
  // The angle in radians; the centre relative to the source rectangle.
  virtual void BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, double angle, float centerX, float centerY);
  virtual void StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, bool fastStretch);
  virtual void BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                         int drawMode, const Rect& srcRect, bool blend);
  // Three vertices per triangle.
  virtual void BltTrianglesTex(Image* texture, const TriVertex* vertices, int numTriangles, const Rect& clip,
                               const Color& color, int drawMode, float tx, float ty, bool blend);
  virtual void BltTrianglesTex3D(Image* texture, const TriVertex* vertices, int numTriangles, const Rect& clip,
                                 const Color& color, int drawMode, float tx, float ty, bool blend);
  // The source mirrored left to right.
  virtual void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
  virtual void StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode, bool fastStretch);
  virtual void Create(int width, int height);
  virtual bool is_valid();
  virtual void begin_draw();
  virtual void end_draw();
  // The image's own Direct3D texture; the base has none.
  virtual nurax::platform::IDirect3DTexture9* get_render_target();

  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  int GetCelWidth() const;
  int GetCelHeight() const;
  Rect GetCelRect(int cel) const;

  // Makes this image a view of `parent` at `rect`, the rectangle's size its
  // own. The atlas registry sets mAtlasRegistered itself.
  void set_atlas(const boost::shared_ptr<Image>& parent, const Rect& rect);

  Graphics* get_graphics() const { return mGraphics; }
  bool is_premultiplied() const { return mPremultiplied; }
  void set_premultiplied(bool premultiplied) { mPremultiplied = premultiplied; }

  // A view reads its parent at the moved point without clamping; the root
  // clamps the point into itself.
  Color get_pixel(int x, int y);
  // A view passes the moved rectangle up to the root, whose do_lock fills
  // the lock when the rectangle lies inside the root image.
  void lock(Lock& lock, const Rect& rect, int mode);
  // Unlocks at the root.
  void unlock(Lock& lock);

  boost::shared_ptr<Image> mParent;  // the image whose pixels a view shows
  Rect mViewRect;                    // where a view lies in its parent
  bool mAtlasRegistered = false;     // the view holds one use of its atlas
  std::string mFilePath;
  int mWidth = 0;
  int mHeight = 0;
  int mNumRows = 1;  // cels
  int mNumCols = 1;
  std::unique_ptr<AnimInfo> mAnimInfo;
  Graphics* mGraphics = nullptr;  // whose drawing call is in progress on this image
  bool mPremultiplied = false;

 private:
  Image* Root();
};

// A scoped lock of a rectangle of an image. mBits stays null when the lock
// failed: the holder has no access then.
class Image::Lock {
 public:
  Lock(Image& image, const Rect& rect, int mode);
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  virtual ~Lock();

  Image* mImage;  // the image asked for, perhaps a view
  Rect mRect;     // in the root image
  int mMode;
  void* mBits = nullptr;  // the rectangle's first pixel
  int mPitch = 0;         // bytes from one row to the next
};

}  // namespace Lark
