/*
 * Cuts a memory image into a grid of managed textures that fit the device's limits and keeps them
 * in step with its pixels. GetOrCreate is the way in: it attaches the data to the image and has
 * create_direct3d_textures lay out, create and fill the pieces when the size or change count
 * differs. A failed creation leaves mFormat at format_none, which makes the next call try again.
 * GetTexture then hands out one piece at a time for drawing. An image with its own render target
 * gets a single piece sharing that texture.
 */
#include "framework/d3d/texture_pieces.h"

#include <algorithm>
#include <cstring>

#include "d3d/device.h"
#include "d3d/exc_d3d.h"
#include "d3d/surface.h"
#include "foundation/profile/profile.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/d3d/texture_limits.h"
#include "framework/graphics/blit_source.h"
#include "framework/graphics/memory_image.h"
#include "platform/d3d9/texture.h"

namespace Lark {

using namespace nurax::platform;

namespace {

int CeilDiv(int value, int divisor) { return (value + divisor - 1) / divisor; }

// Keeps the top 5, 6 and 5 bits of red, green and blue and drops alpha: 0xFFFF8040 becomes 0xFC08.
std::uint16_t ToR5G6B5(std::uint32_t p) {
  return static_cast<std::uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
}

// Copies `rows` rows of `width` pixels into the locked texture, repeating the
// last texel of each row once to the right when `extendRight`.
template <class Pixels, class Texel>
void CopyRows(const Pixels& pixels, int x, int y, int width, int rows, bool extendRight, std::uint8_t* bits, int pitch,
              Texel (*convert)(std::uint32_t)) {
  for (int r = 0; r < rows; ++r) {
    const auto row = pixels.Row(x, y + r);
    auto* out = reinterpret_cast<Texel*>(bits + static_cast<std::ptrdiff_t>(r) * pitch);
    for (int i = 0; i < width; ++i) out[i] = convert(pixels(row, i));
    // Linear filtering at the picture's edge reads one texel beyond it; without this copy it would
    // blend in whatever the texture held there. Needs a width of at least 1, which UploadPiece
    // checks.
    if (extendRight) out[width] = out[width - 1];
  }
}

std::uint32_t Same(std::uint32_t p) { return p; }

}  // namespace

D3DTextureData::~D3DTextureData() { ReleaseTextures(); }

D3DTextureData* D3DTextureData::Of(MemoryImage* image) {
  // Only the interface sets texture data on images it draws.
  return static_cast<D3DTextureData*>(image->mTextureData);
}

// Gives 0 before a layout and the last column for an x beyond the grid. With pieces 256 wide, x =
// 300 is in column 1.
int D3DTextureData::ColumnOf(int x) const {
  return mPieceWidth > 0 ? std::clamp(x / mPieceWidth, 0, std::max(mColumns - 1, 0)) : 0;
}

int D3DTextureData::RowOf(int y) const {
  return mPieceHeight > 0 ? std::clamp(y / mPieceHeight, 0, std::max(mRows - 1, 0)) : 0;
}

void D3DTextureData::ReleaseTextures() {
  for (TexturePiece& piece : mPieces) {
    if (piece.mTexture != nullptr) piece.mTexture->Release();
  }
  // The empty list is what makes create_direct3d_textures build new pieces next time.
  mPieces.clear();
  mTexMemSize = 0;
}

// Inner pieces cut the image, while the last column and row are padded. On a power-of-two device
// whose other limits don't interfere, a 300 x 100 image gets pieces of 256 x 128; the 44 columns
// left over pad to 64, so the second piece is 64 x 128.
void D3DTextureData::LayoutPieces(MemoryImage* image) {
  const int width = image->GetWidth();
  const int height = image->GetHeight();
  int pieceWidth = width;
  int pieceHeight = height;
  ChoosePieceSize(pieceWidth, pieceHeight, false);
  mPieceWidth = pieceWidth;
  mPieceHeight = pieceHeight;

  int lastColumnWidth = pieceWidth;
  int lastColumnHeight = pieceHeight;
  if (width % pieceWidth != 0) {
    lastColumnWidth = width % pieceWidth;
    ChoosePieceSize(lastColumnWidth, lastColumnHeight, true);
  }
  int lastRowWidth = pieceWidth;
  int lastRowHeight = pieceHeight;
  if (height % pieceHeight != 0) {
    lastRowHeight = height % pieceHeight;
    ChoosePieceSize(lastRowWidth, lastRowHeight, true);
  }
  int cornerWidth = lastColumnWidth;
  int cornerHeight = lastRowHeight;
  ChoosePieceSize(cornerWidth, cornerHeight, true);

  mColumns = std::max(CeilDiv(width, pieceWidth), 1);
  mRows = std::max(CeilDiv(height, pieceHeight), 1);
  mPieces.assign(static_cast<std::size_t>(mColumns) * static_cast<std::size_t>(mRows),
                 TexturePiece{nullptr, pieceWidth, pieceHeight});
  for (int row = 0; row < mRows; ++row) Piece(mColumns - 1, row) = {nullptr, lastColumnWidth, lastColumnHeight};
  for (int column = 0; column < mColumns; ++column) Piece(column, mRows - 1) = {nullptr, lastRowWidth, lastRowHeight};
  // The corner belongs to both the last column and the last row, so its size is written after
  // theirs.
  Piece(mColumns - 1, mRows - 1) = {nullptr, cornerWidth, cornerHeight};
  // Measured in pieces, so it can exceed 1: 300 / 256 = 1.171875.
  mUExtent = static_cast<float>(width) / static_cast<float>(pieceWidth);
  mVExtent = static_cast<float>(height) / static_cast<float>(pieceHeight);
}

void D3DTextureData::create_direct3d_textures(MemoryImage* image, nurax::g::d3d::Device* device, IDirect3D9*) {
  nurax::ProfileScope scope("TextureData::create_direct3d_textures");
  image->DeleteCachedBuffers();
  // Must run before the flags are read: an image without transparency takes 2 bytes a texel
  // instead of 4.
  image->UpdateAlphaFlags();
  const int format = (!image->HasAlpha && !image->HasTrans) ? format_r5g6b5 : format_a8r8g8b8;

  // With size and format unchanged the textures are kept and only their pixels are sent again.
  const bool creating =
      mWidth != image->GetWidth() || mHeight != image->GetHeight() || format != mFormat || mPieces.empty();
  if (creating) {
    ReleaseTextures();
    mFormat = format;
    LayoutPieces(image);
  }
  for (int row = 0, y = 0; row < mRows; ++row, y += mPieceHeight) {
    for (int column = 0, x = 0; column < mColumns; ++column, x += mPieceWidth) {
      TexturePiece& piece = Piece(column, row);
      if (creating) {
        if (device->texture_val(0) != nullptr) device->set_texture(0, nullptr);
        try {
          piece.mTexture = device->create_direct3d_texture(
              static_cast<std::uint32_t>(piece.mWidth), static_cast<std::uint32_t>(piece.mHeight),
              format == format_r5g6b5 ? D3DFMT_R5G6B5 : D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED);
        } catch (const nurax::g::d3d::ExcD3d&) {
          // check_res reported the failure; the image is drawn without textures.
          piece.mTexture = nullptr;
        }
        if (piece.mTexture == nullptr) {
          mFormat = format_none;
          return;
        }
        mTexMemSize += piece.mWidth * piece.mHeight * (format == format_r5g6b5 ? 2 : 4);
      }
      UploadPiece(piece.mTexture, image, x, y, piece.mWidth, piece.mHeight, format);
    }
  }
  // Recorded only after the loop has gone through every piece, for GetOrCreate to compare with
  // later.
  mWidth = image->GetWidth();
  mHeight = image->GetHeight();
  mChangeCount = image->mChangeCount;
  mFormat = format;
}

void D3DTextureData::UploadPiece(IDirect3DTexture9* texture, MemoryImage* image, int x, int y, int width, int height,
                                 int format) {
  if (texture == nullptr) return;
  D3DLOCKED_RECT locked;
  if (CheckDXError(texture->LockRect(0, &locked, nullptr, 0), "Lock Texture")) return;
  // A padded piece reaches past the image: with 44 columns left for a piece 64 wide, 44 are copied
  // and column 44 repeats column 43.
  const int copiedWidth = std::min(image->GetWidth() - x, width);
  const int copiedHeight = std::min(image->GetHeight() - y, height);
  const bool extendRight = copiedWidth < width;
  const bool extendDown = copiedHeight < height;
  auto* bits = static_cast<std::uint8_t*>(locked.pBits);
  if (copiedWidth >= 1 && copiedHeight >= 1) {
    WithSourcePixels(*image, [&](const auto& pixels) {
      if (format == format_r5g6b5) {
        CopyRows(pixels, x, y, copiedWidth, copiedHeight, extendRight, bits, locked.Pitch, &ToR5G6B5);
      } else {
        CopyRows(pixels, x, y, copiedWidth, copiedHeight, extendRight, bits, locked.Pitch, &Same);
      }
    });
    // Adds one row below the picture for the filter. The whole pitch is copied, so the texel added
    // on the right comes along and fills the corner.
    if (extendDown) {
      std::memcpy(bits + static_cast<std::ptrdiff_t>(copiedHeight) * locked.Pitch,
                  bits + static_cast<std::ptrdiff_t>(copiedHeight - 1) * locked.Pitch,
                  static_cast<std::size_t>(locked.Pitch));
    }
  }
  (void)CheckDXError(texture->UnlockRect(0), "Texture Unlock");
}

IDirect3DTexture9* D3DTextureData::GetTexture(int x, int y, int& width, int& height, float& left, float& top,
                                              float& right, float& bottom) {
  if (mPieces.empty()) return nullptr;
  const int column = ColumnOf(x);
  const int row = RowOf(y);
  const TexturePiece& piece = Piece(column, row);
  const int localX = x - column * mPieceWidth;
  const int localY = y - row * mPieceHeight;
  width = std::min(localX + width, piece.mWidth) - localX;
  height = std::min(localY + height, piece.mHeight) - localY;
  // Uses the piece's own size, since the last column or row may differ from mPieceWidth and
  // mPieceHeight.
  const auto cellWidth = static_cast<float>(piece.mWidth);
  const auto cellHeight = static_cast<float>(piece.mHeight);
  left = static_cast<float>(localX) / cellWidth;
  top = static_cast<float>(localY) / cellHeight;
  right = static_cast<float>(localX + width) / cellWidth;
  bottom = static_cast<float>(localY + height) / cellHeight;
  return piece.mTexture;
}

std::unique_ptr<nurax::g::Image> D3DTextureData::GetPieceSurface(int x, int y) {
  if (mPieces.empty()) return nullptr;
  IDirect3DTexture9* texture = Piece(ColumnOf(x), RowOf(y)).mTexture;
  IDirect3DSurface9* surface = nullptr;
  if (texture == nullptr || FAILED(texture->GetSurfaceLevel(0, &surface))) return nullptr;
  return std::make_unique<nurax::g::d3d::Surface>(surface, nullptr);
}

bool D3DTextureData::GetOrCreate(D3DInterface* d3d, MemoryImage* image) {
  if (IDirect3DTexture9* own = image->get_render_target()) {
    if (image->mTextureData != nullptr) return true;
    auto data = std::make_unique<D3DTextureData>();
    // ReleaseTextures releases each piece, so the shared texture needs a reference of its own. No
    // upload follows, because rendering writes into this texture directly.
    own->AddRef();
    data->mPieces.push_back({own, image->GetWidth(), image->GetHeight()});
    data->mColumns = data->mRows = 1;
    data->mPieceWidth = data->mWidth = image->GetWidth();
    data->mPieceHeight = data->mHeight = image->GetHeight();
    data->mUExtent = data->mVExtent = 1.0f;
    data->mFormat = format_a8r8g8b8;
    data->mChangeCount = image->mChangeCount;
    image->mTextureData = data.release();
    return true;
  }
  bool created = false;
  bool purge = false;
  if (image->mTextureData == nullptr) {
    image->mTextureData = new D3DTextureData();
    created = true;
    purge = image->mPurgeAfterUpload;
    d3d->AddTextureImage(image);
  }
  D3DTextureData* data = Of(image);
  if (data->mFormat == format_none || data->mWidth != image->GetWidth() || data->mHeight != image->GetHeight() ||
      data->mChangeCount != image->mChangeCount) {
    data->create_direct3d_textures(image, d3d->GetDevice(), d3d->GetDirect3D());
  }
  // The upload above reads the bits, so they can go only now; calls that find existing data leave
  // them alone.
  if (created && purge) image->PurgeBits();
  return data->mFormat != format_none;
}

}  // namespace Lark
