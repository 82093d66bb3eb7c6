// The drawing state a Graphics carries and saves on its stack: translation,
// clip, colour, draw mode, font, drawing flags and the Direct3D render state.
#pragma once

#include <array>
#include <boost/shared_ptr.hpp>

#include "foundation/math/matrix4.h"
#include "framework/color.h"
#include "framework/graphics/font.h"
#include "framework/rect.h"

namespace Lark {

class Image;

// Copying copies every field; the font is shared, so a copy holds one more
// reference to it and assignment takes the new one before dropping the old.
class GraphicsState {
 public:
  // The defaults without a destination: the Graphics constructor sets the
  // destination and the fields that follow from its size.
  GraphicsState() = default;

  void SetColor(const Color& color) { mColor = color; }
  const Color& GetColor() const { return mColor; }
  void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
  int GetDrawMode() const { return mDrawMode; }
  void SetColorizeImages(bool colorize) { mColorizeImages = colorize; }
  bool GetColorizeImages() const { return mColorizeImages; }
  void SetFastStretch(bool fastStretch) { mFastStretch = fastStretch; }
  void SetLinearBlend(bool linearBlend) { mLinearBlend = linearBlend; }
  void SetFont(const boost::shared_ptr<Font>& font) { mFont = font; }
  const boost::shared_ptr<Font>& GetFont() const { return mFont; }
  void Translate(int dx, int dy) { TranslateF(static_cast<float>(dx), static_cast<float>(dy)); }
  void TranslateF(float dx, float dy) {
    mTransX += dx;
    mTransY += dy;
  }

  void set_cull_none(bool cullNone) { mCullNone = cullNone; }
  bool get_cull_none() const { return mCullNone; }
  void set_wrap_u0(bool wrap) { mWrapU0 = wrap; }
  bool get_wrap_u0() const { return mWrapU0; }
  void set_wrap_v0(bool wrap) { mWrapV0 = wrap; }
  bool get_wrap_v0() const { return mWrapV0; }
  void set_wrap_u1(bool wrap) { mWrapU1 = wrap; }
  bool get_wrap_u1() const { return mWrapU1; }
  void set_wrap_v1(bool wrap) { mWrapV1 = wrap; }
  bool get_wrap_v1() const { return mWrapV1; }
  // Null unbinds.
  void set_second_texture(Image* texture) { mSecondTexture = texture; }
  Image* get_second_texture() const { return mSecondTexture; }
  int get_color_op() const { return mColorOp; }
  int get_alpha_op() const { return mAlphaOp; }
  int get_src_blend() const { return mSrcBlend; }
  int get_dest_blend() const { return mDestBlend; }
  void set_fog_color(const Color& color) { mFogColor = color; }
  const Color& get_fog_color() const { return mFogColor; }
  void set_fog_density(float density) { mFogDensity = density; }
  float get_fog_density() const { return mFogDensity; }
  void set_fog_enabled(bool enabled) { mFogEnabled = enabled; }
  bool is_fog_enabled() const { return mFogEnabled; }
  void set_viewport(float x, float y, float width, float height) { mViewport = {x, y, width, height}; }
  const std::array<float, 4>& get_viewport() const { return mViewport; }
  bool is_alpha_test_enabled() const { return mAlphaTestEnabled; }
  int get_alpha_test_func() const { return mAlphaTestFunc; }
  int get_alpha_test_ref() const { return mAlphaTestRef; }
  void set_view_matrix(const nurax::math::Matrix4& matrix) { mViewMatrix = matrix; }
  void set_projection_matrix(const nurax::math::Matrix4& matrix) { mProjectionMatrix = matrix; }
  void set_world_matrix(const nurax::math::Matrix4& matrix) { mWorldMatrix = matrix; }
  void set_texture0_matrix(const nurax::math::Matrix4& matrix) { mTexture0Matrix = matrix; }
  void set_texture1_matrix(const nurax::math::Matrix4& matrix) { mTexture1Matrix = matrix; }
  const nurax::math::Matrix4& get_view_matrix() const { return mViewMatrix; }
  const nurax::math::Matrix4& get_projection_matrix() const { return mProjectionMatrix; }
  const nurax::math::Matrix4& get_world_matrix() const { return mWorldMatrix; }
  const nurax::math::Matrix4& get_texture0_matrix() const { return mTexture0Matrix; }
  const nurax::math::Matrix4& get_texture1_matrix() const { return mTexture1Matrix; }

  Image* mDestImage = nullptr;      // not owned
  Image* mSecondTexture = nullptr;  // texture stage 1, not owned
  float mTransX = 0;
  float mTransY = 0;
  // Nothing sets the scale: the integer image draws still honour it.
  float mScaleX = 1;
  float mScaleY = 1;
  float mScaleOrigX = 0;
  float mScaleOrigY = 0;
  float mFogDensity = 0;
  Rect mClipRect;
  Color mColor;  // opaque black
  Color mFogColor;
  boost::shared_ptr<Font> mFont;
  int mDrawMode = 0;  // 0 normal, 1 additive
  bool mColorizeImages = false;
  bool mFastStretch = false;
  bool mWriteColoredString = true;
  bool mLinearBlend = true;
  bool mIsScreen = false;  // the destination is the Direct3D screen
  // Direct3D render state, read by the Direct3D images while they draw.
  int mColorOp = 4;    // D3DTOP_MODULATE
  int mAlphaOp = 4;    // D3DTOP_MODULATE
  int mSrcBlend = 5;   // D3DBLEND_SRCALPHA
  int mDestBlend = 6;  // D3DBLEND_INVSRCALPHA
  bool mCullNone = true;
  bool mFogEnabled = false;
  bool mWrapU0 = false;
  bool mWrapV0 = false;
  bool mWrapU1 = false;
  bool mWrapV1 = false;
  // Read only while the alpha test is on, which nothing turns on.
  int mAlphaTestRef = 0;
  int mAlphaTestFunc = 8;  // D3DCMP_ALWAYS
  bool mAlphaTestEnabled = false;
  std::array<float, 4> mViewport{};  // x, y, width, height
  // The 3-D drawer sets these before it reads them.
  nurax::math::Matrix4 mViewMatrix = nurax::math::Matrix4::identity();
  nurax::math::Matrix4 mProjectionMatrix = nurax::math::Matrix4::identity();
  nurax::math::Matrix4 mWorldMatrix = nurax::math::Matrix4::identity();
  nurax::math::Matrix4 mTexture0Matrix = nurax::math::Matrix4::identity();
  nurax::math::Matrix4 mTexture1Matrix = nurax::math::Matrix4::identity();
};

}  // namespace Lark
