// Lark::D3DInterface, the framework's renderer: the device for the main
// window with its texture limits, the lazily opened scene, the drawing state
// of a Graphics applied to the device, the end of every frame, the software
// cursor, the registers of images that hold textures, and every drawing
// operation the Direct3D images route to it.
#pragma once

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "framework/app/app_renderer.h"
#include "framework/color.h"
#include "framework/graphics/texture_data.h"
#include "framework/rect.h"
#include "framework/tri_vertex.h"
#include "platform/d3d9/d3d9_types.h"

namespace nurax::g::d3d {
class Device;
}
namespace nurax::platform {
class IDirect3D9;
class IDirect3DBaseTexture9;
}  // namespace nurax::platform
namespace nurax::math {
template <class T>
struct Point2;
}

namespace Lark {

class BaseCursorDrawer;
class D3dScreenImage;
class Graphics;
class Image;
class LarkAppBase;
class Matrix3;
class MemoryImage;
class RTImage;

// Where a textured triangle's coordinates land when its texture is a view
// into an atlas: offset and scale of the first and the second texture.
struct TexCoordParams {
  float mUOffset = 0;
  float mVOffset = 0;
  float mUScale = 1;
  float mVScale = 1;
  float mU2Offset = 0;
  float mV2Offset = 0;
  float mU2Scale = 1;
  float mV2Scale = 1;
};

class D3DInterface : public AppRenderer, public TextureDataOwner {
 public:
  // Makes the device object and starts the Direct3D module; the device
  // itself opens in Init. `app` may be null (its logical size and switches
  // are then this object's own).
  explicit D3DInterface(LarkAppBase* app);
  ~D3DInterface() override;

  // AppRenderer.
  bool Init(nurax::platform::HWND window, bool windowed) override;
  void Cleanup() override;
  bool Redraw() override;
  Image* GetScreenImage() override;
  bool SetCursorImage(const boost::shared_ptr<Image>& image) override;
  // Called from the cursor thread: both values go in one atomic store.
  void SetCursorPos(int x, int y) override;
  Image* CreateRenderTargetImage(int width, int height) override;

  // TextureDataOwner.
  void RemoveTextureData(MemoryImage* image) override;

  [[nodiscard]] bool InitDevice();
  void ApplyWindowViewport();
  [[nodiscard]] bool ApplyGraphicsState(Graphics* graphics);
  [[nodiscard]] bool PrepareDraw(Graphics* graphics);
  void OpenScene();
  void CloseScene();
  bool Flush();
  void ReleaseVideoMemory();
  void AddRTImage(RTImage* image);
  void RemoveRTImage(RTImage* image);
  bool SetCursorDrawer(const boost::shared_ptr<BaseCursorDrawer>& drawer);
  // Enters an image into the register of images with textures.
  void AddTextureImage(MemoryImage* image);
  bool HasTextureImage(MemoryImage* image);

  // Drawing operations; each returns without drawing when the window is
  // minimised or a source has no usable textures.
  void FillRect(const Rect& rect, const Color& color, int drawMode, Graphics* graphics);
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode, Graphics* graphics);
  void PolyFill(const nurax::math::Point2<int>* points, int count, const Rect* clip, const Color& color, int drawMode,
                int offsetX, int offsetY, Graphics* graphics);
  void Blt(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
           Graphics* graphics, bool linearFilter);
  void DrawTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode, const Rect& srcRect,
                       const Matrix3& matrix, bool linearFilter, Graphics* graphics, float x, float y, bool centred);
  void BltF(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
            int drawMode, Graphics* graphics);
  void BltRotated(MemoryImage* image, float x, float y, const Rect& clip, const Color& color, int drawMode,
                  double angle, float centerX, float centerY, const Rect& srcRect, Graphics* graphics);
  void StretchBlt(MemoryImage* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode, bool fastStretch, Graphics* graphics, bool mirror);
  void BltMirror(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                 Graphics* graphics, bool linearFilter);
  void BltTrianglesTex(const TriVertex* vertices, int numTriangles, const Color& color, int drawMode,
                       MemoryImage* texture, Graphics* graphics, float x, float y, bool linearFilter,
                       const TexCoordParams& params);
  void BltTrianglesTex3D(const TriVertex* vertices, int numTriangles, const Color& color, int drawMode,
                         MemoryImage* texture, Graphics* graphics, float x, float y, bool linearFilter,
                         const TexCoordParams& params);
  void SetDrawMode(int drawMode, const Color& color, Image* image, Graphics* graphics);
  static void SetLinearFilter(nurax::g::d3d::Device& device, bool on);

  // Sends a render state, sampler state or texture stage state only when
  // the device's cache holds another value.
  void SetRenderState(nurax::platform::D3DRENDERSTATETYPE state, std::uint32_t value);
  void SetSamplerState(std::uint32_t sampler, nurax::platform::D3DSAMPLERSTATETYPE type, std::uint32_t value);
  void SetStageState(std::uint32_t stage, nurax::platform::D3DTEXTURESTAGESTATETYPE type, std::uint32_t value);
  void SetTexture(std::uint32_t stage, nurax::platform::IDirect3DBaseTexture9* texture);

  nurax::g::d3d::Device* GetDevice() const { return mDevice.get(); }
  nurax::platform::IDirect3D9* GetDirect3D() const { return mD3D; }
  D3dScreenImage* GetD3dScreenImage() const { return mScreenImage.get(); }
  LarkAppBase* GetApp() const { return mApp; }
  std::recursive_mutex& GetLock() const { return mLock; }
  // The last position SetCursorPos stored.
  void GetCursorPos(int& x, int& y) const;
  std::size_t GetTextureImageCount();
  std::size_t GetRTImageCount() const { return mRTImages.size(); }
  bool IsFrameOpen() const { return mFrameOpen; }
  int GetSceneDepth() const { return mSceneDepth; }

  nurax::platform::HWND mHWnd = nullptr;
  bool mWindowed = true;
  int mFramePeriod = 16;  // ms per display refresh
  nurax::platform::D3DVIEWPORT9 mWindowViewport;
  // Frames flushed with no drawing pass since the previous flush.
  int mEmptyFlushCount = 0;
  // Draws textured triangles as wireframes (a developer switch).
  bool mWireframe = false;

 private:
  template <class Vertex>
  void DrawTrianglesTex(const TriVertex* vertices, int numTriangles, const Color& color, int drawMode,
                        MemoryImage* texture, Graphics* graphics, float x, float y, bool linearFilter,
                        const TexCoordParams& params);
  bool IsMinimized() const;

  LarkAppBase* mApp;
  std::recursive_mutex mOwnLock;  // when there is no application
  std::recursive_mutex& mLock;    // shared with the application's image register
  std::unique_ptr<nurax::g::d3d::Device> mDevice;
  nurax::platform::IDirect3D9* mD3D = nullptr;
  std::unique_ptr<D3dScreenImage> mScreenImage;
  boost::shared_ptr<BaseCursorDrawer> mCursorDrawer;
  std::set<MemoryImage*> mTextureImages;
  std::set<RTImage*> mRTImages;
  std::atomic<std::uint64_t> mCursorPos{0};
  int mSceneDepth = 0;
  bool mFrameOpen = false;
  int mLastFlushDrawCount = 0;
};

// Reports a failed Direct3D result: the text context + ": " + the error's
// name goes to the registry value "Test3D\RuntimeError" and to the log
// channel "CheckDXError". True when the result is a failure.
bool CheckDXError(nurax::platform::HRESULT result, const char* context);

}  // namespace Lark
