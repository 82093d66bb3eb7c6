/*
 * Converts decoded libvpx pictures directly into an image's locked pixels. Both public functions
 * go through copy_picture, which describes the planes to convert_yuv; they differ only in the
 * write mode and the profile scope. The picture format is not checked here, so the caller must
 * pass only I420 or YV12, as VP8Stream::CopyFrame does.
 */
#include "framework/video/vp8_copy.h"

#include <algorithm>
#include <cstdint>

#include "foundation/profile/profile.h"
#include "framework/graphics/image.h"
#include "platform/theora/yuv_tables.h"

namespace Lark {

namespace {

void copy_picture(const vpx_image_t& picture, Image& image, nurax::platform::YuvWrite write) {
  // d_w and d_h are the display size; the decoded planes may be larger.
  const int width = std::min(static_cast<int>(picture.d_w), image.GetWidth());
  const int height = std::min(static_cast<int>(picture.d_h), image.GetHeight());
  if (width <= 0 || height <= 0) return;
  nurax::platform::YuvPlanes planes;
  planes.y = picture.planes[VPX_PLANE_Y];
  planes.u = picture.planes[VPX_PLANE_U];
  planes.v = picture.planes[VPX_PLANE_V];
  planes.y_stride = picture.stride[VPX_PLANE_Y];
  planes.u_stride = picture.stride[VPX_PLANE_U];
  planes.v_stride = picture.stride[VPX_PLANE_V];
  // YV12 stores V before U.
  if (picture.fmt == VPX_IMG_FMT_YV12) {
    std::swap(planes.u, planes.v);
    std::swap(planes.u_stride, planes.v_stride);
  }
  // For 4:2:0 pictures both shifts are 1: one chroma sample covers 2 x 2 pixels.
  planes.chroma_shift_x = static_cast<int>(picture.x_chroma_shift);
  planes.chroma_shift_y = static_cast<int>(picture.y_chroma_shift);
  const Image::Lock lock(image, Rect(0, 0, width, height), Image::lock_write);
  // Without pixels the image stays unchanged, and the caller is not told.
  if (lock.mBits == nullptr) return;
  nurax::platform::convert_yuv(planes, width, height, static_cast<std::uint8_t*>(lock.mBits), lock.mPitch, write);
}

}  // namespace

void InitYuvTables() { static_cast<void>(nurax::platform::yuv_tables()); }

void copy_to_texture(const vpx_image_t& picture, Image& image) {
  const nurax::ProfileScope scope("VP8VideoImage::copy_to_texture");
  copy_picture(picture, image, nurax::platform::YuvWrite::colour);
}

void copy_to_texture_alpha_mode(const vpx_image_t& picture, Image& image) {
  const nurax::ProfileScope scope("VP8VideoImage::copy_to_texture_alpha_mode");
  copy_picture(picture, image, nurax::platform::YuvWrite::alpha);
}

}  // namespace Lark
