/*
 * Opens the device for a window, keeps its drawing state in step with a Graphics, and ends each
 * frame. A draw goes through PrepareDraw, which applies the state and opens the scene on the first
 * draw of a frame; Redraw adds the cursor and calls Flush, which closes the scene, presents and
 * clears for the next frame. Images that own textures are listed in two registers, so that
 * ReleaseVideoMemory can strip them when the device frees its memory. mLock guards the texture
 * register and the cursor drawer, while the cursor position is a separate atomic.
 */
#include "framework/d3d/d3d_interface.h"

#include <cstring>

#include "d3d/d3d.h"
#include "d3d/device.h"
#include "d3d/device_mode.h"
#include "foundation/profile/stopwatch.h"
#include "framework/app/app_log.h"
#include "framework/app/lark_app_base.h"
#include "framework/d3d/cursor_drawer.h"
#include "framework/d3d/d3d_screen_image.h"
#include "framework/d3d/rt_image.h"
#include "framework/d3d/texture_limits.h"
#include "framework/d3d/texture_pieces.h"
#include "framework/graphics/graphics.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/direct3d.h"
#include "platform/window/window.h"

namespace Lark {

using namespace nurax::platform;
namespace d3d = nurax::g::d3d;

namespace {

// When a display reports no refresh rate (as a virtual one may).
constexpr int default_refresh_rate = 60;
constexpr int max_texture_side = 2048;

// Each value passes through an unsigned 32-bit type first, so a negative y cannot spread its sign
// bits over x. For x = -1 and y = 5 the result is 0xFFFFFFFF00000005.
std::uint64_t PackCursor(int x, int y) {
  return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
}

}  // namespace

// mLock is a reference bound for the object's whole life, either to the application's lock or to
// mOwnLock, which is declared earlier and so already exists. The callback captures this, so the
// device must not call it after the object is gone.
D3DInterface::D3DInterface(LarkAppBase* app)
    : mApp(app), mLock(app ? app->GetImagesLock() : mOwnLock), mDevice(std::make_unique<d3d::Device>()) {
  GetTextureLimits() = TextureLimits();
  mDevice->set_release_video_mem_callback([this] { ReleaseVideoMemory(); });
  try {
    d3d::init();
    mD3D = d3d::d3d_p;
  } catch (...) {
    // init reported its failure; InitDevice will return false.
    mD3D = nullptr;
  }
  if (mApp) {
    mWidth = mApp->mWidth;
    mHeight = mApp->mHeight;
    mApp->SetD3DInterface(this);
  }
}

D3DInterface::~D3DInterface() {
  if (mSceneDepth > 0) {
    // Drops any nesting to one level, so the single CloseScene below really ends the scene. At
    // depth 3 a plain CloseScene would only go down to 2.
    mSceneDepth = 1;
    CloseScene();
  }
  // Frees every image's textures through ReleaseVideoMemory: images that
  // outlive the interface keep no pointer to freed texture data.
  mDevice->free();
  // The screen image goes only after free(), because ReleaseVideoMemory still uses it. The device
  // then goes before the Direct3D module shuts down, and that shutdown is skipped if init failed.
  mScreenImage.reset();
  mDevice.reset();
  if (mD3D) d3d::exit();
  // Another interface may have registered itself with the application since, and its pointer must
  // stay.
  if (mApp && mApp->GetD3DInterface() == this) mApp->SetD3DInterface(nullptr);
}

// Two sizes are kept apart: mWidth and mHeight are the application's logical size, while
// mDisplayWidth and mDisplayHeight are the window's client area, which sizes the back buffer and
// the bars cleared in Flush.
bool D3DInterface::Init(HWND window, bool windowed) {
  mHWnd = window;
  if (mApp) {
    mWidth = mApp->mWidth;
    mHeight = mApp->mHeight;
  }
  RECT client{};
  GetClientRect(window, &client);
  mDisplayWidth = client.right - client.left;
  mDisplayHeight = client.bottom - client.top;
  mWindowed = windowed;
  return InitDevice();
}

bool D3DInterface::InitDevice() {
  if (!mD3D) return false;
  UINT adapter = 0;
  bool perfHud = false;
  // The first adapter whose description contains the text wins. An adapter that cannot be
  // identified is skipped, and with no match adapter 0 stays selected.
  for (UINT i = 0; i < mD3D->GetAdapterCount(); ++i) {
    D3DADAPTER_IDENTIFIER9 identifier;
    if (SUCCEEDED(mD3D->GetAdapterIdentifier(i, 0, &identifier)) &&
        std::strstr(identifier.Description, "PerfHUD") != nullptr) {
      adapter = i;
      perfHud = true;
      break;
    }
  }
  d3d::DeviceModeRequest request;
  request.window = mHWnd;
  request.adapter = 0;
  request.width = static_cast<std::uint32_t>(mDisplayWidth);
  request.height = static_cast<std::uint32_t>(mDisplayHeight);
  request.pixel_format_row = 3;
  request.refresh_policy = 0;
  request.full_screen = !mWindowed;
  request.device_kind_filter = perfHud ? 4 : 0;
  request.back_buffer_count = 2;
  request.lockable_back_buffer = false;
  request.multisample_policy = 0;
  request.depth_preference = 0;
  request.depth_row = 0;
  request.pure_device = false;
  try {
    d3d::DeviceMode mode;
    mode.create(request);
    // The mode is worked out for adapter 0 and only then pointed at the adapter found above, so
    // these overrides must sit between the two create calls.
    mode.adapter = adapter;
    mode.multithreaded = true;
    if (perfHud) mode.device_kind = d3d::kind_ref;
    mDevice->create(mode);
  } catch (const nurax::Exception&) {
    // The module reported it to "d3d.log"; the application tries the other mode.
    return false;
  }

  D3DDISPLAYMODE displayMode;
  // CheckDXError returns true on failure, so the format is looked at only after the call has
  // filled displayMode.
  if (CheckDXError(mD3D->GetAdapterDisplayMode(0, &displayMode), "") || displayMode.Format == D3DFMT_UNKNOWN) {
    return false;
  }
  // A display without a rate (a virtual one) paces as a common one would.
  mRefreshRate = displayMode.RefreshRate > 0 ? static_cast<int>(displayMode.RefreshRate) : default_refresh_rate;
  // Whole milliseconds, rounded down: 60 Hz gives 1000 / 60 = 16, and 144 Hz gives 6.
  mFramePeriod = 1000 / mRefreshRate;

  D3DCAPS9 caps;
  if (CheckDXError(mDevice->d3d_device()->GetDeviceCaps(&caps), "")) return false;
  TextureLimits& limits = GetTextureLimits();
  // Starts from the defaults again, so limits from an earlier device cannot linger when this one
  // reports no maximum width.
  limits = TextureLimits();
  if (caps.MaxTextureWidth != 0) {
    limits.mMinWidth = limits.mMinHeight = 2;
    // Larger hardware limits are cut down: a device that reports 16384 gets 2048. With sides from
    // 2 to 2048 the ratio cannot pass 1024, so the 65536 used below for an unreported ratio
    // restricts nothing.
    limits.mMaxWidth = static_cast<int>(std::min<DWORD>(caps.MaxTextureWidth, max_texture_side));
    limits.mMaxHeight = static_cast<int>(std::min<DWORD>(caps.MaxTextureHeight, max_texture_side));
    limits.mMaxAspectRatio = caps.MaxTextureAspectRatio != 0 ? static_cast<int>(caps.MaxTextureAspectRatio) : 65536;
  }
  // Conditional support for other sizes also counts as needing powers of two, since such textures
  // come with restrictions on addressing and mipmaps.
  limits.mPowerOfTwo = (caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) != 0;
  limits.mLinearFilter = false;

  // The viewport is set before the clear because Direct3D limits a clear to the current viewport.
  ApplyWindowViewport();
  mDevice->clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);

  mScreenImage = std::make_unique<D3dScreenImage>(this);
  mScreenImage->Create(mWidth, mHeight);
  // The screen image stores edges, while Rect takes a position and a size: left 160 and right 1120
  // become x 160 and width 960.
  mPresentationRect = Rect(mScreenImage->mLeft, mScreenImage->mTop, mScreenImage->mRight - mScreenImage->mLeft,
                           mScreenImage->mBottom - mScreenImage->mTop);
  return true;
}

void D3DInterface::ApplyWindowViewport() {
  RECT client{};
  GetClientRect(mHWnd, &client);
  // A client rectangle starts at 0, 0, so its right and bottom edges serve directly as width and
  // height.
  mWindowViewport = {0, 0, static_cast<DWORD>(client.right), static_cast<DWORD>(client.bottom), 0.0f, 1.0f};
  mDevice->set_viewport(mWindowViewport);
}

// Frees what the device holds but keeps the device object and the screen image object. An open
// scene is ended first, whatever its nesting depth, and mFrameOpen is cleared so that the next
// PrepareDraw starts a new frame.
void D3DInterface::Cleanup() {
  if (mSceneDepth > 0) {
    mSceneDepth = 1;
    CloseScene();
  }
  mFrameOpen = false;
  mDevice->free();
}

bool D3DInterface::IsMinimized() const { return mApp && mApp->mMinimized; }

void D3DInterface::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
  if (mDevice->render_state_val(state) != value) mDevice->set_render_state(state, value);
}

void D3DInterface::SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) {
  if (mDevice->sampler_state_val(sampler, type) != value) mDevice->set_sampler_state(sampler, type, value);
}

void D3DInterface::SetStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) {
  if (mDevice->texture_stage_state_val(stage, type) != value) mDevice->set_texture_stage_state(stage, type, value);
}

void D3DInterface::SetTexture(std::uint32_t stage, IDirect3DBaseTexture9* texture) {
  if (mDevice->texture_val(stage) != texture) mDevice->set_texture(stage, texture);
}

// Runs before every draw, with the cached setters sending only what changed. False means the
// caller must not draw: the window is minimised or the second texture cannot be used. States set
// before that point stay set.
bool D3DInterface::ApplyGraphicsState(Graphics* graphics) {
  if (IsMinimized()) return false;
  SetRenderState(D3DRS_CLIPPING, TRUE);
  if (graphics && graphics->is_fog_enabled()) {
    SetRenderState(D3DRS_FOGENABLE, TRUE);
    SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_EXP);
    SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP);
    SetRenderState(D3DRS_FOGCOLOR, static_cast<std::uint32_t>(graphics->get_fog_color().ToInt()));
    float density = graphics->get_fog_density();
    std::uint32_t bits = 0;
    // Direct3D takes the density as a float's bit pattern in an integer state. A numeric cast
    // would turn 0.5 into 0, whereas the copied bits are 0x3F000000.
    std::memcpy(&bits, &density, sizeof bits);
    SetRenderState(D3DRS_FOGDENSITY, bits);
    SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
  } else {
    SetRenderState(D3DRS_FOGENABLE, FALSE);
  }
  Image* second = graphics ? graphics->get_second_texture() : nullptr;
  auto* secondImage = dynamic_cast<MemoryImage*>(second);
  if (second) {
    // GetOrCreate has to succeed before Of is called below, because an image not yet drawn may
    // have no texture data.
    if (!secondImage || !D3DTextureData::GetOrCreate(this, secondImage)) return false;
    D3DTextureData* data = D3DTextureData::Of(secondImage);
    // Only the first piece is bound. Stage 1 passes the colour of stage 0 through unchanged and
    // multiplies the alphas, so the second texture acts as a mask: 0.5 times 0.5 leaves 0.25.
    SetTexture(1, data->mPieces.empty() ? nullptr : data->mPieces.front().mTexture);
    SetStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    SetStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    SetStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    SetStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    SetStageState(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
  } else {
    // Disabling the colour operation ends texture blending after stage 0, and unbinding drops the
    // device's use of the previous mask texture.
    SetStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    SetStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    SetTexture(1, nullptr);
  }
  const auto address = [](bool wrap) -> std::uint32_t { return wrap ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP; };
  if (graphics) {
    SetStageState(0, D3DTSS_COLOROP, static_cast<std::uint32_t>(graphics->get_color_op()));
    SetStageState(0, D3DTSS_ALPHAOP, static_cast<std::uint32_t>(graphics->get_alpha_op()));
    SetRenderState(D3DRS_SRCBLEND, static_cast<std::uint32_t>(graphics->get_src_blend()));
    SetRenderState(D3DRS_DESTBLEND, static_cast<std::uint32_t>(graphics->get_dest_blend()));
    SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    const Rect& clip = graphics->mClipRect;
    // The call takes edges, not a size: a clip at 10, 20 measuring 100 by 50 becomes 10, 20, 110,
    // 70.
    mDevice->set_scissor_rect(clip.mX, clip.mY, clip.mX + clip.mWidth, clip.mY + clip.mHeight);
    SetRenderState(D3DRS_CULLMODE, graphics->get_cull_none() ? D3DCULL_NONE : D3DCULL_CCW);
    SetSamplerState(0, D3DSAMP_ADDRESSU, address(graphics->get_wrap_u0()));
    SetSamplerState(0, D3DSAMP_ADDRESSV, address(graphics->get_wrap_v0()));
    SetSamplerState(1, D3DSAMP_ADDRESSU, address(graphics->get_wrap_u1()));
    SetSamplerState(1, D3DSAMP_ADDRESSV, address(graphics->get_wrap_v1()));
    if (graphics->is_alpha_test_enabled()) {
      SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
      SetRenderState(D3DRS_ALPHAREF, static_cast<std::uint32_t>(graphics->get_alpha_test_ref()));
      SetRenderState(D3DRS_ALPHAFUNC, static_cast<std::uint32_t>(graphics->get_alpha_test_func()));
    } else {
      SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }
  } else {
    // Without a Graphics, ordinary alpha blending applies, and the scissor test is turned off so
    // that the clip of an earlier draw does not cut this one.
    SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    SetStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    for (std::uint32_t sampler = 0; sampler < 2; ++sampler) {
      SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
      SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }
    SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
  }
  return true;
}

// The early return makes the states below a once-per-frame setup, run only on the first draw after
// Flush or Cleanup cleared mFrameOpen. If ApplyGraphicsState fails, no scene is opened.
bool D3DInterface::PrepareDraw(Graphics* graphics) {
  if (!ApplyGraphicsState(graphics)) return false;
  if (mFrameOpen) return true;
  OpenScene();
  SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  SetRenderState(D3DRS_LIGHTING, FALSE);
  SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  SetStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  SetStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  SetStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  SetStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  SetStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  SetRenderState(D3DRS_DITHERENABLE, TRUE);
  SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  SetRenderState(D3DRS_ZENABLE, FALSE);
  SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  SetRenderState(D3DRS_ALPHAREF, 0);
  // With a reference of 0, GREATER drops fully transparent pixels and keeps everything else.
  SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  if (graphics) {
    graphics->set_viewport(0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight));
  }
  mFrameOpen = true;
  // Records the point filtering set on sampler 0 above; the flag and the sampler must change
  // together.
  GetTextureLimits().mLinearFilter = false;
  return true;
}

// Scenes may nest, but the device sees only the outermost pair: two opens and two closes give one
// begin_scene and one end_scene. A surplus close is ignored by CloseScene.
void D3DInterface::OpenScene() {
  if (mSceneDepth == 0) mDevice->begin_scene();
  ++mSceneDepth;
}

void D3DInterface::CloseScene() {
  if (mSceneDepth <= 0) return;
  if (--mSceneDepth == 0) mDevice->end_scene();
}

bool D3DInterface::Flush() {
  // Without an application there is no draw counter, so a value different from the last one is
  // made up and the flush never counts as empty.
  const int drawCount = mApp ? mApp->mDrawCount : mLastFlushDrawCount + 1;
  if (drawCount == mLastFlushDrawCount) {
    app_info_log.message() << "Flush without drawing";
    ++mEmptyFlushCount;
  }
  mLastFlushDrawCount = drawCount;
  if (!mDevice->d3d_device()) return false;
  if (mFrameOpen) {
    // The offscreen picture is drawn while the scene is still open, and the scene must end before
    // present, which Direct3D 9 refuses inside one.
    if (mScreenImage) mScreenImage->PresentOffscreen();
    CloseScene();
    mFrameOpen = false;
  }
  mDevice->present(nullptr, nullptr, nullptr);

  const int w = mDisplayWidth;
  const int h = mDisplayHeight;
  const Rect& p = mPresentationRect;
  // One slot for each side of the presentation rectangle, so four is the maximum. In a 1280 by 720
  // window, a picture at x 160 with width 960 and full height gives two bars: 0 to 160 and 1120 to
  // 1280.
  D3DRECT rects[4];
  DWORD count = 0;
  if (p.mX >= 1) rects[count++] = {0, 0, p.mX, h};
  if (p.mX + p.mWidth < w) rects[count++] = {p.mX + p.mWidth, 0, w, h};
  if (p.mY > 0) rects[count++] = {0, 0, w, p.mY};
  if (p.mY + p.mHeight < h) rects[count++] = {0, p.mY + p.mHeight, w, h};
  // A picture drawn offscreen is stretched over the whole presentation
  // rectangle at the end of each frame: only the bars around it are cleared.
  if (count == 0 && mScreenImage && mScreenImage->mOffscreenTexture) return true;
  // A count of zero with a null list clears the whole viewport, which happens when the picture
  // fills the window and no offscreen texture is in use.
  mDevice->clear(count, count > 0 ? rects : nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
  return true;
}

bool D3DInterface::Redraw() {
  const std::lock_guard lock(mLock);
  if (mCursorDrawer && mScreenImage) {
    // Being static, the stopwatch keeps running between calls, so Update receives the time since
    // the last restart: 16 ms arrives as 0.016.
    static nurax::Stopwatch stopwatch;
    const float seconds = static_cast<float>(stopwatch.elapsed_ms()) / 1000.0f;
    mCursorDrawer->Update(seconds);
    stopwatch.restart();
    int x = 0;
    int y = 0;
    GetCursorPos(x, y);
    // The cursor is drawn just before Flush, so it lies over everything drawn earlier in the
    // frame.
    Graphics graphics(mScreenImage.get());
    mCursorDrawer->Draw(&graphics, x, y);
  }
  return Flush();
}

Image* D3DInterface::GetScreenImage() { return mScreenImage.get(); }

void D3DInterface::ReleaseVideoMemory() {
  {
    const std::lock_guard lock(mLock);
    // RemoveTextureData would erase from the set while this loop walks it, so the data is deleted
    // directly and the set emptied afterwards. The images themselves live on, and the null pointer
    // marks them as having no textures.
    for (MemoryImage* image : mTextureImages) {
      delete D3DTextureData::Of(image);
      image->mTextureData = nullptr;
    }
    mTextureImages.clear();
  }
  for (RTImage* image : mRTImages) {
    delete D3DTextureData::Of(image);
    image->mTextureData = nullptr;
    image->cleanup();
  }
  mRTImages.clear();
  if (mScreenImage) mScreenImage->ReleaseVideoMemory();
}

// Can be called again for the same image: missing data is skipped, and erasing an absent entry
// does nothing.
void D3DInterface::RemoveTextureData(MemoryImage* image) {
  if (!image) return;
  const std::lock_guard lock(mLock);
  if (D3DTextureData* data = D3DTextureData::Of(image)) {
    data->ReleaseTextures();
    delete data;
    image->mTextureData = nullptr;
  }
  mTextureImages.erase(image);
}

void D3DInterface::AddTextureImage(MemoryImage* image) {
  const std::lock_guard lock(mLock);
  mTextureImages.insert(image);
}

bool D3DInterface::HasTextureImage(MemoryImage* image) {
  const std::lock_guard lock(mLock);
  return mTextureImages.contains(image);
}

std::size_t D3DInterface::GetTextureImageCount() {
  const std::lock_guard lock(mLock);
  return mTextureImages.size();
}

// The register holds plain pointers that ReleaseVideoMemory follows, so an image must be removed
// before it is destroyed.
void D3DInterface::AddRTImage(RTImage* image) { mRTImages.insert(image); }

void D3DInterface::RemoveRTImage(RTImage* image) { mRTImages.erase(image); }

bool D3DInterface::SetCursorDrawer(const boost::shared_ptr<BaseCursorDrawer>& drawer) {
  const std::lock_guard lock(mLock);
  if (drawer == mCursorDrawer) return false;
  mCursorDrawer = drawer;
  return true;
}

bool D3DInterface::SetCursorImage(const boost::shared_ptr<Image>& image) {
  // Every call builds a new drawer, which can never equal the current one, so the result is true
  // even for the same image.
  return SetCursorDrawer(boost::shared_ptr<BaseCursorDrawer>(new CursorImageDrawer(image)));
}

// Relaxed order is enough because no other data is published along with the position.
void D3DInterface::SetCursorPos(int x, int y) { mCursorPos.store(PackCursor(x, y), std::memory_order_relaxed); }

void D3DInterface::GetCursorPos(int& x, int& y) const {
  const std::uint64_t packed = mCursorPos.load(std::memory_order_relaxed);
  x = static_cast<int>(static_cast<std::uint32_t>(packed >> 32));
  y = static_cast<int>(static_cast<std::uint32_t>(packed));
}

// The caller owns the returned image. Null means there is no device or Create left the image
// invalid, in which case the unique_ptr deletes it.
Image* D3DInterface::CreateRenderTargetImage(int width, int height) {
  if (!mDevice->d3d_device()) return nullptr;
  auto image = std::make_unique<RTImage>(this);
  image->Create(width, height);
  if (!image->is_valid()) return nullptr;
  return image.release();
}

}  // namespace Lark
