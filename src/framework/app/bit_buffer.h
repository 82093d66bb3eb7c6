// Lark::Buffer: a growable byte array written and read bit by bit, least
// significant bit and byte first; demos and transfers are recorded in one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Lark {

class Buffer {
 public:
  // The longest string WriteString stores: its length is kept in 16 signed bits.
  static constexpr std::int32_t max_string_length = 0x7FFF;

  Buffer() = default;
  Buffer(const Buffer&) = default;
  Buffer& operator=(const Buffer&) = default;
  Buffer(Buffer&&) = default;
  Buffer& operator=(Buffer&&) = default;
  virtual ~Buffer() = default;

  // Writing appends at the write position and raises the data bit size to it.
  void WriteByte(std::uint8_t value);
  // The low count bits of value, bit 0 first; count is taken within 0..32.
  void WriteNumBits(std::int32_t value, std::int32_t count);
  void WriteBoolean(bool value);
  void WriteLong(std::int32_t value);
  // A 16-bit length and the characters; a longer text is cut to
  // max_string_length characters, so that the length matches what follows.
  void WriteString(const std::string& text);
  void WriteBytes(const void* data, std::int32_t count);

  // Reading is bounded by the stored bytes: past them a byte reads as 0 and
  // the read position stays.
  std::uint8_t ReadByte();
  // count within 0..32; is_signed extends a set last bit over bits count..31.
  std::int32_t ReadNumBits(std::int32_t count, bool is_signed);
  bool ReadBoolean();
  std::int32_t ReadLong();
  void ReadBytes(void* destination, std::int32_t count);
  // Empty for a stored length of 0 or below (nothing more is read), and for
  // a length longer than the data left (the read position goes to the end).
  std::string ReadString();

  void Clear();
  // The bytes become a copy of data; the positions stay (callers Clear first).
  void SetData(const void* data, std::int32_t length);
  void SeekFront() { mReadBitPos = 0; }
  bool AtEnd() const { return mReadBitPos >= mDataBitSize; }
  // For readers that bound recorded lengths by what is left, and peek.
  std::int32_t GetBitsLeft() const { return mReadBitPos < mDataBitSize ? mDataBitSize - mReadBitPos : 0; }
  std::int32_t GetReadBitPos() const { return mReadBitPos; }
  void SeekReadBitPos(std::int32_t position) { mReadBitPos = position; }
  // In bytes.
  std::int32_t GetDataLen() const { return (mDataBitSize + 7) / 8; }
  // Null when there are no bytes.
  const std::uint8_t* GetDataPtr() const { return mData.empty() ? nullptr : mData.data(); }

 private:
  // The byte at index, added (as 0) when the array is shorter.
  std::uint8_t& ByteAt(std::size_t index);
  void EndWrite();
  std::int32_t ByteCount() const { return static_cast<std::int32_t>(mData.size()); }

  std::vector<std::uint8_t> mData;
  std::int32_t mDataBitSize = 0;
  std::int32_t mReadBitPos = 0;
  std::int32_t mWriteBitPos = 0;
};

}  // namespace Lark
