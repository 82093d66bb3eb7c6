// Random triangle strips in random modes, through every destination group,
// into a small destination inside a larger buffer: no pixel outside the clip
// rectangle may change, whatever the vertices (NaN, infinities, huge or
// tiny values), texture, colour or clip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "framework/swtri/sw_tri_draw_strip.h"
#include "framework/swtri/sw_tri_table.h"

namespace {

// Reads the input front to back; zeros once it runs out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

  std::uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
  std::uint32_t Word() {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word = word << 8 | Byte();
    return word;
  }
  bool Empty() const { return mAt >= mSize; }

  // Mostly coordinates around the destination, sometimes any float bits.
  float Coordinate(float span) {
    const std::uint8_t kind = Byte();
    if (kind < 16) {
      const std::uint32_t bits = Word();
      float value;
      std::memcpy(&value, &bits, sizeof value);
      return value;
    }
    const auto fraction = static_cast<float>(static_cast<std::int16_t>(Word() & 0xFFFF)) / 8192.0f;
    return fraction * span * (kind < 128 ? 1.0f : 40.0f);
  }

 private:
  const std::uint8_t* mData;
  std::size_t mSize;
  std::size_t mAt = 0;
};

constexpr int width = 23;
constexpr int height = 17;
constexpr int guard_rows = 4;
constexpr std::uint8_t canary = 0xA5;

const std::int32_t formats[] = {Lark::sw_tri_format_8888, Lark::sw_tri_format_888, Lark::sw_tri_format_565,
                                Lark::sw_tri_format_555};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialised = [] {
    Lark::SWTriInitTable();
    return true;
  }();
  (void)initialised;
  Bytes in(data, size);

  const std::uint8_t setup = in.Byte();
  const std::int32_t format = formats[setup & 3];
  const bool linearBlend = (setup & 4) != 0;
  const bool vertexColors = (setup & 8) != 0;
  const std::size_t pixelSize = format == Lark::sw_tri_format_565 || format == Lark::sw_tri_format_555 ? 2 : 4;
  // Rows as wide as the destination or wider, the pitch not always a
  // multiple of the pixel size.
  const std::uint32_t pitch = static_cast<std::uint32_t>(width * pixelSize) + in.Byte() % 9;

  std::unique_ptr<Lark::MemoryImage> texture;
  if (setup & 16) {
    texture = std::make_unique<Lark::MemoryImage>(nullptr);
    const int textureWidth = in.Byte() % 9;
    const int textureHeight = in.Byte() % 9;
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(textureWidth * textureHeight));
    for (std::uint32_t& texel : texels) texel = in.Word();
    texture->SetBits(texels.data(), textureWidth, textureHeight, true);
  }
  const std::uint32_t packed = in.Word();
  const Lark::Color color = (setup & 32) ? Lark::Color::White : Lark::Color(static_cast<int>(packed));

  // The clip rectangle lies inside the destination, as callers keep it.
  const int clipX = in.Byte() % (width + 1);
  const int clipY = in.Byte() % (height + 1);
  const Lark::Rect clip(clipX, clipY, in.Byte() % (width - clipX + 1), in.Byte() % (height - clipY + 1));

  const std::int32_t count = in.Byte() % 12;
  std::vector<Lark::SWTriVertex> strip(static_cast<std::size_t>(count));
  for (Lark::SWTriVertex& vertex : strip) {
    vertex.x = in.Coordinate(width);
    vertex.y = in.Coordinate(height);
    vertex.u = in.Coordinate(1);
    vertex.v = in.Coordinate(1);
    vertex.color = in.Word();
  }

  // Guard rows before and after the destination's rows.
  const std::size_t rowsBytes = static_cast<std::size_t>(pitch) * height;
  const std::size_t guardBytes = static_cast<std::size_t>(pitch) * guard_rows;
  std::vector<std::uint8_t> buffer(guardBytes + rowsBytes + guardBytes, canary);
  std::uint8_t* bits = buffer.data() + guardBytes;
  // Pixels start aligned; the fillers step rows by whole pixels.
  const std::size_t stride = pitch & ~(pixelSize - 1);
  Lark::SWTriDrawStrip(strip.data(), count, texture.get(), &color, 0, &clip, bits, pitch, format, linearBlend,
                       vertexColors);

  for (std::size_t at = 0; at < buffer.size(); ++at) {
    const auto offset = static_cast<std::ptrdiff_t>(at) - static_cast<std::ptrdiff_t>(guardBytes);
    bool inside = false;
    if (offset >= 0) {
      const auto row = static_cast<std::size_t>(offset) / stride;
      const auto column = (static_cast<std::size_t>(offset) % stride) / pixelSize;
      inside = row < static_cast<std::size_t>(height) && static_cast<int>(row) >= clip.mY &&
               static_cast<int>(row) < clip.mY + clip.mHeight && static_cast<int>(column) >= clip.mX &&
               static_cast<int>(column) < clip.mX + clip.mWidth;
    }
    if (!inside && buffer[at] != canary) std::abort();
  }
  return 0;
}
