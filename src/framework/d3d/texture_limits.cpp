/*
 * Holds the device limits and fits piece sizes to them. ChoosePieceSize picks power-of-two sides
 * where the device needs them, through a table built on the first PieceSizeOf call, then applies
 * the minimum, maximum and aspect limits.
 */
#include "framework/d3d/texture_limits.h"

#include <algorithm>
#include <array>

namespace Lark {

namespace {

constexpr int table_size = 2048;
constexpr int max_padding = 64;

bool IsPowerOfTwoSize(int value) { return value > 0 && (value & (value - 1)) == 0; }

int NextPowerOfTwo(int value) {
  int p = 1;
  while (p < value) p *= 2;
  return p;
}

std::array<int, table_size> MakePieceTable() {
  std::array<int, table_size> table{};
  for (int i = 0; i < table_size; ++i) {
    const int p = NextPowerOfTwo(i);
    if (p - i <= max_padding) {
      table[static_cast<std::size_t>(i)] = p;
      continue;
    }
    // Halves d until the remainder is below 64 or a power of two; at d = 64 it must be below. 300
    // gives 256 (remainder 44); 400 gives 128, since 256 leaves 144 and 128 leaves 16.
    int d = p / 2;
    while (i % d >= max_padding && !IsPowerOfTwoSize(i % d)) d /= 2;
    table[static_cast<std::size_t>(i)] = d;
  }
  return table;
}

int PowerOfTwoSide(int size, int maximum, bool pad) {
  if (size >= maximum) return maximum;
  if (pad) return size <= 1 ? 1 : NextPowerOfTwo(size);
  return PieceSizeOf(size);
}

}  // namespace

TextureLimits& GetTextureLimits() {
  static TextureLimits limits;
  return limits;
}

int PieceSizeOf(int size) {
  static const std::array<int, table_size> table = MakePieceTable();
  return table[static_cast<std::size_t>(std::clamp(size, 0, table_size - 1))];
}

void ChoosePieceSize(int& width, int& height, bool pad) {
  const TextureLimits& limits = GetTextureLimits();
  if (limits.mPowerOfTwo) {
    width = PowerOfTwoSide(width, limits.mMaxWidth, pad);
    height = PowerOfTwoSide(height, limits.mMaxHeight, pad);
  }
  width = std::clamp(width, limits.mMinWidth, std::max(limits.mMinWidth, limits.mMaxWidth));
  height = std::clamp(height, limits.mMinHeight, std::max(limits.mMinHeight, limits.mMaxHeight));
  // Widened to 64 bits: an aspect of 65536 would overflow.
  const std::int64_t aspect = limits.mMaxAspectRatio;
  // Doubling the short side keeps a power of two: with an aspect limit of 8, 1024 x 16 becomes
  // 1024 x 128.
  if (height < width) {
    while (width > aspect * height) height *= 2;
  } else if (width < height) {
    while (height > aspect * width) width *= 2;
  }
}

}  // namespace Lark
