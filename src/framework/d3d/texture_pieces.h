// The texture data of a memory image on the Direct3D device: its picture
// cut into a grid of managed textures that respect the device's limits,
// uploaded at the first draw, re-uploaded when the pixels change and
// rebuilt lazily after the textures were released.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/texture_data.h"
#include "platform/d3d9/d3d9_types.h"

namespace nurax::g::d3d {
class Device;
}
namespace nurax::platform {
class IDirect3D9;
class IDirect3DTexture9;
}  // namespace nurax::platform

namespace Lark {

class D3DInterface;
class MemoryImage;

// One grid cell: its texture (one reference owned) and the texture's size,
// which for the last column and row may differ from the grid's piece size.
struct TexturePiece {
  nurax::platform::IDirect3DTexture9* mTexture = nullptr;
  int mWidth = 0;
  int mHeight = 0;
};

// The Direct3D form of MemoryImage's texture data; the interface owns it
// through the image's pointer.
class D3DTextureData : public TextureData {
 public:
  static constexpr int format_none = 0;
  static constexpr int format_a8r8g8b8 = 1;
  static constexpr int format_r5g6b5 = 4;

  D3DTextureData() = default;
  ~D3DTextureData() override;

  // The image's texture data as the interface made it; null when it has none.
  static D3DTextureData* Of(MemoryImage* image);
  // Makes sure the image has current texture data; false when it has no
  // usable textures.
  [[nodiscard]] static bool GetOrCreate(D3DInterface* d3d, MemoryImage* image);

  void create_direct3d_textures(MemoryImage* image, nurax::g::d3d::Device* device, nurax::platform::IDirect3D9* d3d);
  void LayoutPieces(MemoryImage* image);
  void UploadPiece(nurax::platform::IDirect3DTexture9* texture, MemoryImage* image, int x, int y, int width, int height,
                   int format);
  void ReleaseTextures();
  // The texture of the cell holding pixel (x, y); the size is cut to the
  // cell and the coordinates give the part of the cell it covers.
  nurax::platform::IDirect3DTexture9* GetTexture(int x, int y, int& width, int& height, float& left, float& top,
                                                 float& right, float& bottom);
  std::unique_ptr<nurax::g::Image> GetPieceSurface(int x, int y) override;

  TexturePiece& Piece(int column, int row) {
    return mPieces[static_cast<std::size_t>(row) * static_cast<std::size_t>(mColumns) +
                   static_cast<std::size_t>(column)];
  }
  // The cell of an image pixel, clamped into the grid.
  int ColumnOf(int x) const;
  int RowOf(int y) const;

  std::vector<TexturePiece> mPieces;  // row by row, top row first
  int mWidth = 0;                     // of the image at the last upload
  int mHeight = 0;
  int mColumns = 0;
  int mRows = 0;
  std::uint32_t mChangeCount = 0;
  float mUExtent = 0;  // the image's size in pieces
  float mVExtent = 0;
  int mFormat = format_none;
  bool mPremultiplied = false;
};

}  // namespace Lark
