/*
 * Gives image classes their fallback behaviour: drawing slots that mostly do nothing, cel
 * arithmetic, and pixel access that climbs from a view to the image owning the pixels. get_pixel
 * and lock add mViewRect's origin at each level, and only the root goes on to do_get_pixel or
 * do_lock. A Lock locks in its constructor and unlocks in its destructor if mBits was set, so a
 * class with pixels needs do_lock and do_unlock to match. The base do_lock sets nothing, so its
 * locks fail and its pixels read as transparent black.
 */
#include "framework/graphics/image.h"

#include <algorithm>
#include <climits>

#include "foundation/profile/profile.h"
#include "framework/graphics/atlas_release.h"

namespace Lark {

namespace {
// A coordinate moved by a view's offset; far-off points stay far off
// instead of wrapping.
int Moved(int coordinate, int offset) {
  // 2147483640 moved by 100 stays at 2147483647, which get_pixel then clamps to the root's last
  // column or row.
  return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(coordinate) + offset, INT_MIN, INT_MAX));
}
}  // namespace

Image::Image() = default;

// mAtlasRegistered stays false, so the copy's destructor does not release a use that the original
// holds. The AnimInfo is cloned because each image owns its own.
Image::Image(const Image& other)
    : mParent(other.mParent),
      mFilePath(other.mFilePath),
      mWidth(other.mWidth),
      mHeight(other.mHeight),
      mNumRows(other.mNumRows),
      mNumCols(other.mNumCols),
      mAnimInfo(other.mAnimInfo ? std::make_unique<AnimInfo>(*other.mAnimInfo) : nullptr),
      mGraphics(other.mGraphics),
      mPremultiplied(other.mPremultiplied) {}

Image::~Image() {
  // Members are destroyed after this body, so the parent still exists during the release.
  if (mParent && mAtlasRegistered) ReleaseAtlasUse(mParent.get());
}

int Image::GetMemorySize() {
  if (mParent) return 88;
  // Four bytes per pixel: 10 by 10 with a 5-character path gives 89 + 5 + 400 = 494. The 64-bit
  // sum is capped at INT_MAX, which 30000 by 30000 would exceed.
  const std::int64_t size = 89 + static_cast<std::int64_t>(mFilePath.size()) +
                            4 * static_cast<std::int64_t>(mWidth) * static_cast<std::int64_t>(mHeight);
  return static_cast<int>(std::min<std::int64_t>(size, INT_MAX));
}

bool Image::PolyFill(const nurax::math::Point2<int>*, int, const Rect&, const Color&, int, int, int, bool) {
  return false;
}

void Image::do_lock(Lock&, const Rect&, int) {}

void Image::do_unlock(Lock&) {}

Color Image::do_get_pixel(int x, int y) {
  nurax::ProfileScope scope("Image:do_get_pixel");
  Color color(0, 0, 0, 0);
  // mBits points straight at (x, y), so the pitch is not needed; the pixel is copied before the
  // lock ends.
  Lock lock(*this, Rect(x, y, 1, 1), lock_read);
  if (lock.mBits) color = Color(static_cast<int>(*static_cast<const std::uint32_t*>(lock.mBits)));
  return color;
}

// DrawRect and FillScanLines draw through this slot, so overriding it makes them work too.
void Image::FillRect(const Rect&, const Color&, int) {}

void Image::DrawRect(const Rect& rect, const Color& color, int drawMode) {
  const int x = rect.mX;
  const int y = rect.mY;
  const int w = rect.mWidth;
  const int h = rect.mHeight;
  // The sides start one row down and are h - 1 tall, so corners are not blended twice: (10, 20, 5,
  // 4) fills rows 20 and 24, then rows 21 to 23 at x 10 and 15.
  FillRect(Rect(x, y, w + 1, 1), color, drawMode);
  FillRect(Rect(x, y + h, w + 1, 1), color, drawMode);
  FillRect(Rect(x, y + 1, 1, h - 1), color, drawMode);
  FillRect(Rect(x + w, y + 1, 1, h - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}

void Image::DrawLine(double, double, double, double, const Color&, int) {}

void Image::DrawLineAA(double, double, double, double, const Color&, int) {}

void Image::FillScanLines(const Span* spans, int count, const Color& color, int drawMode) {
  for (int i = 0; i < count; ++i) FillRect(Rect(spans[i].x, spans[i].y, spans[i].width, 1), color, drawMode);
}

void Image::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const std::uint8_t*, int, int, int, int) {}

void Image::Blt(Image*, int, int, const Rect&, const Color&, int) {}

void Image::BltF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}

void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float) {}

void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

void Image::BltMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&, bool) {}

void Image::BltTrianglesTex(Image*, const TriVertex*, int, const Rect&, const Color&, int, float, float, bool) {}

void Image::BltTrianglesTex3D(Image*, const TriVertex*, int, const Rect&, const Color&, int, float, float, bool) {}

void Image::BltMirror(Image*, int, int, const Rect&, const Color&, int) {}

void Image::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

void Image::Create(int, int) {}

bool Image::is_valid() { return true; }

void Image::begin_draw() {}

void Image::end_draw() {}

nurax::platform::IDirect3DTexture9* Image::get_render_target() { return nullptr; }

// Rows and columns come from data: fewer than one counts as one rather than
// dividing by zero.
int Image::GetCelWidth() const { return mWidth / std::max(mNumCols, 1); }

int Image::GetCelHeight() const { return mHeight / std::max(mNumRows, 1); }

Rect Image::GetCelRect(int cel) const {
  // With 4 columns and 2 rows in 100 by 50, cel 6 is column 2, row 1: (50, 25, 25, 25). The cel
  // number is not checked against the count.
  const int columns = std::max(mNumCols, 1);
  return Rect((cel % columns) * GetCelWidth(), (cel / columns) * GetCelHeight(), GetCelWidth(), GetCelHeight());
}

void Image::set_atlas(const boost::shared_ptr<Image>& parent, const Rect& rect) {
  // An image must not become its own ancestor: Root climbs until it finds no parent.
  mParent = parent;
  mViewRect = rect;
  mWidth = rect.mWidth;
  mHeight = rect.mHeight;
}

Image* Image::Root() {
  Image* image = this;
  while (image->mParent) image = image->mParent.get();
  return image;
}

Color Image::get_pixel(int x, int y) {
  if (mParent) return mParent->get_pixel(Moved(x, mViewRect.mX), Moved(y, mViewRect.mY));
  // An empty image has no pixel to clamp to.
  if (mWidth <= 0 || mHeight <= 0) return Color(0, 0, 0, 0);
  return do_get_pixel(std::clamp(x, 0, mWidth - 1), std::clamp(y, 0, mHeight - 1));
}

void Image::lock(Lock& lock, const Rect& rect, int mode) {
  if (mParent) {
    mParent->lock(lock, Rect(Moved(rect.mX, mViewRect.mX), Moved(rect.mY, mViewRect.mY), rect.mWidth, rect.mHeight),
                  mode);
    return;
  }
  // Outside the image there is nothing to address: the lock fails.
  const std::int64_t right = static_cast<std::int64_t>(rect.mX) + rect.mWidth;
  const std::int64_t bottom = static_cast<std::int64_t>(rect.mY) + rect.mHeight;
  // Touching the edge and zero sizes pass. Returning early leaves mBits null, which is how the
  // holder sees the failure.
  if (rect.mX < 0 || rect.mY < 0 || rect.mWidth < 0 || rect.mHeight < 0 || right > mWidth || bottom > mHeight) return;
  do_lock(lock, rect, mode);
}

// The root filled the lock, so the parent chain must not change while it is held.
void Image::unlock(Lock& lock) { Root()->do_unlock(lock); }

Image::Lock::Lock(Image& image, const Rect& rect, int mode) : mImage(&image), mMode(mode) {
  image.lock(*this, rect, mode);
}

Image::Lock::~Lock() {
  // A failed lock is not unlocked. mImage is a plain pointer, so the image must outlive the lock.
  if (mBits) mImage->unlock(*this);
}

}  // namespace Lark
