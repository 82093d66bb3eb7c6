/*
 * Packs values into a byte vector at arbitrary bit offsets and takes them out again, with separate
 * write and read positions. The longer writers go through WriteByte and the longer readers through
 * ReadByte, which split a byte over two stored ones when the position is off a byte boundary;
 * WriteNumBits and ReadNumBits move single bits. Nothing in the data marks types or widths, so a
 * reader has to ask for the same widths in the same order as they were written.
 */
#include "framework/app/bit_buffer.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace Lark {

namespace {

// Positions and the data bit size are int32: the bytes stop short of what
// could no longer be counted in bits (with room for a byte read past the
// last), and writes beyond that are dropped.
constexpr std::int32_t max_bytes = INT32_MAX / 8 - 1;
// This is 2147483632, 15 below INT32_MAX, so a position at the limit can still have 8 added
// without overflow.
constexpr std::int32_t max_bits = 8 * max_bytes;

std::size_t ByteIndex(std::int32_t bit) { return static_cast<std::size_t>(bit / 8); }
int BitShift(std::int32_t bit) { return bit % 8; }
std::int32_t ClampCount(std::int32_t count) { return std::clamp(count, 0, 32); }

}  // namespace

// New bytes are 0, which lets the writers OR their bits in. The reference holds only until a later
// call grows the vector.
std::uint8_t& Buffer::ByteAt(std::size_t index) {
  if (index >= mData.size()) mData.resize(index + 1, 0);
  return mData[index];
}

// The maximum matters after SetData, when the write position may lie below the size of the loaded
// data.
void Buffer::EndWrite() { mDataBitSize = std::max(mDataBitSize, mWriteBitPos); }

void Buffer::WriteByte(std::uint8_t value) {
  if (mWriteBitPos > max_bits - 8) return;
  const std::size_t at = ByteIndex(mWriteBitPos);
  const int shift = BitShift(mWriteBitPos);
  if (shift == 0) {
    ByteAt(at) |= value;
  } else {
    // With shift 3, the low five bits of value fill bits 3 to 7 here and its upper three go to
    // bits 0 to 2 of the next byte.
    ByteAt(at) |= static_cast<std::uint8_t>(value << shift);
    ByteAt(at + 1) |= static_cast<std::uint8_t>(value >> (8 - shift));
  }
  mWriteBitPos += 8;
  EndWrite();
}

void Buffer::WriteNumBits(std::int32_t value, std::int32_t count) {
  const auto bits = static_cast<std::uint32_t>(value);
  const std::int32_t n = ClampCount(count);
  for (std::int32_t i = 0; i < n && mWriteBitPos < max_bits; ++i) {
    // The byte is fetched for a 0 bit too, so that the array grows along with the position.
    std::uint8_t& byte = ByteAt(ByteIndex(mWriteBitPos));
    if (((bits >> i) & 1u) != 0) byte = static_cast<std::uint8_t>(byte | (1u << BitShift(mWriteBitPos)));
    ++mWriteBitPos;
  }
  EndWrite();
}

void Buffer::WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }

void Buffer::WriteLong(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) WriteByte(static_cast<std::uint8_t>(bits >> shift));
}

void Buffer::WriteString(const std::string& text) {
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), max_string_length));
  WriteByte(static_cast<std::uint8_t>(length & 0xFF));
  WriteByte(static_cast<std::uint8_t>(length >> 8));
  WriteBytes(text.data(), length);
}

void Buffer::WriteBytes(const void* data, std::int32_t count) {
  if (data == nullptr) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::int32_t i = 0; i < count; ++i) WriteByte(bytes[i]);
}

std::uint8_t Buffer::ReadByte() {
  // (position + 7) / 8 is the last byte the read touches: 1 at position 8, but 2 at position 9,
  // where the value is split over bytes 1 and 2.
  if ((mReadBitPos + 7) / 8 >= ByteCount()) return 0;
  const std::size_t at = ByteIndex(mReadBitPos);
  const int shift = BitShift(mReadBitPos);
  const std::uint8_t value =
      shift == 0 ? mData[at] : static_cast<std::uint8_t>((mData[at] >> shift) | (mData[at + 1] << (8 - shift)));
  mReadBitPos += 8;
  return value;
}

std::int32_t Buffer::ReadNumBits(std::int32_t count, bool is_signed) {
  const std::int32_t n = ClampCount(count);
  std::uint32_t result = 0;
  bool any = false;
  bool last = false;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::size_t at = ByteIndex(mReadBitPos);
    if (at >= mData.size()) break;
    last = ((mData[at] >> BitShift(mReadBitPos)) & 1) != 0;
    any = true;
    ++mReadBitPos;
    if (last) result |= 1u << i;
  }
  // -5 in 6 bits is 111011; its last bit is set, so bits 6 to 31 are filled and -5 comes back. A
  // shift by 32 would be undefined, and a full width needs no filling.
  if (is_signed && any && last && n < 32) result |= ~0u << n;
  return static_cast<std::int32_t>(result);
}

bool Buffer::ReadBoolean() { return ReadByte() != 0; }

std::int32_t Buffer::ReadLong() {
  std::uint32_t bits = 0;
  for (int shift = 0; shift < 32; shift += 8) bits |= static_cast<std::uint32_t>(ReadByte()) << shift;
  return static_cast<std::int32_t>(bits);
}

void Buffer::ReadBytes(void* destination, std::int32_t count) {
  if (destination == nullptr) return;
  auto* bytes = static_cast<std::uint8_t*>(destination);
  for (std::int32_t i = 0; i < count; ++i) bytes[i] = ReadByte();
}

std::string Buffer::ReadString() {
  const std::uint8_t low = ReadByte();
  const std::uint8_t high = ReadByte();
  // A stored length of 0x8000 or more turns negative here and ends as an empty string.
  const auto length = static_cast<std::int16_t>(low | (high << 8));
  if (length <= 0) return {};
  // A length the data cannot hold is damage: stop reading there rather than
  // take what follows for characters.
  if (8 * std::int32_t{length} > mDataBitSize - mReadBitPos) {
    mReadBitPos = std::max(mReadBitPos, mDataBitSize);
    return {};
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  for (char& c : text) c = static_cast<char>(ReadByte());
  return text;
}

void Buffer::Clear() {
  mData.clear();
  mDataBitSize = 0;
  mReadBitPos = 0;
  mWriteBitPos = 0;
}

void Buffer::SetData(const void* data, std::int32_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Null data keeps 0 bytes, so the range assigned below is empty.
  const std::int32_t kept = bytes == nullptr ? 0 : std::clamp(length, 0, max_bytes);
  mData.assign(bytes, bytes + kept);
  mDataBitSize = 8 * kept;
}

}  // namespace Lark
