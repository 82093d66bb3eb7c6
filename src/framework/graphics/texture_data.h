// What the picture code sees of the Direct3D layer: the texture data of one
// memory image (its grid of texture pieces and their bytes, and one piece
// read back) and the interface that owns every image's texture data.
#pragma once

#include <memory>

#include "g/image.h"

namespace Lark {

class MemoryImage;

class TextureData {
 public:
  TextureData() = default;
  TextureData(const TextureData&) = delete;
  TextureData& operator=(const TextureData&) = delete;
  virtual ~TextureData() = default;

  // The top level of the texture piece that covers image pixel (x, y), as a
  // raster image of the piece's size and pixel format; null when the piece
  // cannot be read.
  virtual std::unique_ptr<nurax::g::Image> GetPieceSurface(int x, int y) = 0;

  int mPieceWidth = 0;  // the grid of texture pieces
  int mPieceHeight = 0;
  int mTexMemSize = 0;  // bytes of all the textures
};

// The Direct3D interface as the owner of the images' texture data.
class TextureDataOwner {
 public:
  virtual ~TextureDataOwner() = default;

  // Frees the image's texture data and textures and clears its pointer.
  virtual void RemoveTextureData(MemoryImage* image) = 0;
};

}  // namespace Lark
