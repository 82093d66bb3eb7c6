// The image that owns its pixels: 32-bit 0xAARRGGBB words, optionally held
// as a palette with indices or packed while only its textures are needed,
// with its alpha flags and the caches derived from the pixels.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "framework/graphics/image.h"
#include "framework/graphics/native_pixel_format.h"
#include "framework/graphics/pixel_packing.h"

namespace Lark {

class AppHooks;
class TextureData;

class MemoryImage : public Image {
 public:
  // Registered with the process's application object.
  MemoryImage();
  // Registered with `app` (null: none).
  explicit MemoryImage(AppHooks* app);
  // A deep copy of the pixels, palette form and caches, without the packed
  // copy and texture data; a purged source is unpacked for the copy and
  // purged again.
  MemoryImage(const MemoryImage& other);
  MemoryImage& operator=(const MemoryImage&) = delete;
  ~MemoryImage() override;

  // The object, the pixels, the packed copy and the textures; a view counts
  // the object alone.
  int GetMemorySize() override;

 protected:
  // The rectangle of GetBits, any mode.
  void do_lock(Lock& lock, const Rect& rect, int mode) override;
  // A lock that may have written ends with BitsChanged, then UpdateAlphaFlags.
  void do_unlock(Lock& lock) override;
  // From the textures when the image has them, else from GetBits;
  // (0, 0, 0, 0) outside the image.
  Color do_get_pixel(int x, int y) override;

 public:
  // Drops the pixels and palette form; GetBits makes a blank array of the
  // new size.
  void Create(int width, int height) override;

  // Software drawing. Coordinates outside the image are cut away.
  void FillRect(const Rect& rect, const Color& color, int drawMode) override;
  void ClearRect(const Rect& rect) override;
  void DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode) override;
  void DrawLineAA(double startX, double startY, double endX, double endY, const Color& color, int drawMode) override;
  void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                 const std::uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                                 int coverageHeight) override;
  void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
            int drawMode) override;
  void BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode, double angle, float centerX, float centerY) override;
  void StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode, bool fastStretch) override;
  // Through the software triangle rasteriser: the source rectangle as one
  // quad mapped by `matrix`, or textured triangles.
  void BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                 int drawMode, const Rect& srcRect, bool blend) override;
  void BltTrianglesTex(Image* texture, const TriVertex* vertices, int numTriangles, const Rect& clip,
                       const Color& color, int drawMode, float tx, float ty, bool blend) override;

  // Derived data, built on first request and kept until BitsChanged. In
  // palette form the native copy has one word per palette entry.
  virtual std::uint32_t* GetNativeAlphaData(const NativePixelFormat& format);
  virtual std::uint8_t* GetRLAlphaData();
  virtual std::uint8_t* GetRLAdditiveData(const NativePixelFormat& format);
  // Keeps only a packed copy of the pixels; a copy that does not shrink
  // them is abandoned and clears mPurgeAfterUpload.
  virtual void PurgeBits();
  virtual void DeleteCachedBuffers();
  virtual void DeleteTextureData();
  virtual void DeleteCachesAndTextures();
  // Palettizes again when the image was palettized.
  virtual void ReInit();
  // After every change of the pixels: drops the packed copy and the caches,
  // marks the alpha flags stale and counts the change.
  virtual void BitsChanged();
  virtual void UpdateAlphaFlags();
  virtual void DeleteNativeBuffers();
  virtual void Clear();
  // Copies width x height pixels in; with commit the alpha flags follow.
  virtual void SetBits(const std::uint32_t* bits, int width, int height, bool commit);
  // The pixels, made when missing: expanded from the palette form,
  // unpacked, read back from the textures, or blank.
  virtual std::uint32_t* GetBits();
  // Fixes the flags: UpdateAlphaFlags leaves them alone from now on.
  virtual void ForceAlphaFlags(bool hasTrans, bool hasAlpha);
  virtual void SetVolatile(bool isVolatile);
  // True when the image is in palette form afterwards.
  virtual bool Palletize();

  // Held only while the pixels are packed or made; loader threads may
  // purge images while the main thread draws.
  std::mutex mPackLock;
  // width x height words and the guard; null when the content is elsewhere.
  // Atomic: GetBits looks for it before it takes mPackLock.
  std::atomic<std::uint32_t*> mBits{nullptr};
  PackedPixels mPackedBits;
  std::uint32_t mChangeCount = 0;  // the Direct3D layer rebuilds textures when it moves
  std::uint32_t mPackedSize = 0;
  TextureData* mTextureData = nullptr;  // owned by the Direct3D interface
  std::uint32_t mTextureFlags = 0;
  std::unique_ptr<std::uint32_t[]> mPalette;        // 256 words in palette form
  std::unique_ptr<std::uint8_t[]> mPaletteIndices;  // one byte per pixel
  bool Forced = false;
  bool HasTrans = false;  // some pixel has alpha 0
  bool HasAlpha = false;  // some pixel has alpha strictly between 0 and 255
  bool Volatile = false;
  bool mPurgeAfterUpload = true;
  bool Palletized = false;
  std::unique_ptr<std::uint32_t[]> mNativeAlphaData;
  std::unique_ptr<std::uint8_t[]> mRLAlphaData;
  std::unique_ptr<std::uint8_t[]> mRLAdditiveData;
  bool mAlphaFlagsStale = false;
  AppHooks* mOwnerApp = nullptr;

 private:
  void Init();
  std::size_t PixelCount() const;
  void FreeBits();
  void FreePaletteForm();
  // A new array for GetBits, under mPackLock.
  std::unique_ptr<std::uint32_t[]> MakeBits();
  void ReadTextures(std::uint32_t* bits);
  int PieceWidth() const;
  int PieceHeight() const;
};

}  // namespace Lark
