/*
 * Checks the bit layout of Buffer and its behaviour at the end of the data, by writing values or
 * loading raw bytes and reading them back. Writes append while reads follow a position of their
 * own, so a test can write everything first and then read from the start; SeekFront rewinds for a
 * second pass. Two small helpers convert between a Buffer and a byte vector, which lets
 * expectations be stated as stored bytes and damaged input be built by hand. Reads that find too
 * little data are expected to give zeros or empty strings.
 */
#include "framework/app/bit_buffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace Lark {
namespace {

// An empty buffer hands out a null pointer, which becomes an empty vector here.
std::vector<std::uint8_t> Bytes(const Buffer& buffer) {
  const std::uint8_t* data = buffer.GetDataPtr();
  return data == nullptr ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>(data, data + buffer.GetDataLen());
}

Buffer FromBytes(const std::vector<std::uint8_t>& bytes) {
  Buffer buffer;
  buffer.SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  return buffer;
}

TEST(BitBuffer, BitsAndBytesPackLeastSignificantFirst) {
  Buffer buffer;
  buffer.WriteNumBits(5, 3);
  buffer.WriteByte(0xFF);
  // 5 is 101 and fills the low three bits. Five ones of 0xFF go above it, giving 0xFD, and the
  // other three land in the second byte as 0x07.
  EXPECT_EQ(Bytes(buffer), (std::vector<std::uint8_t>{0xFD, 0x07}));
  EXPECT_EQ(buffer.GetDataLen(), 2);

  EXPECT_EQ(buffer.ReadNumBits(3, false), 5);
  EXPECT_EQ(buffer.ReadNumBits(7, false), 0x7F);
  EXPECT_FALSE(buffer.AtEnd());  // 11 bits were written, 10 read
  buffer.SeekFront();
  EXPECT_EQ(buffer.ReadNumBits(3, false), 5);
  EXPECT_EQ(buffer.ReadByte(), 0xFF);
  EXPECT_TRUE(buffer.AtEnd());
}

TEST(BitBuffer, SignedReadsExtendASetLastBit) {
  Buffer buffer;
  buffer.WriteNumBits(0b1001, 4);  // bits 1, 0, 0, 1 from first to last
  buffer.WriteNumBits(-5, 32);
  buffer.WriteNumBits(0b0110, 4);
  // Unsigned these four bits are 9; the last bit read is set, so the value becomes 9 - 16 = -7. In
  // 0110 below the last bit is clear and 6 stays 6.
  EXPECT_EQ(buffer.ReadNumBits(4, true), -7);
  EXPECT_EQ(buffer.ReadNumBits(32, true), -5);
  EXPECT_EQ(buffer.ReadNumBits(4, true), 6);
  buffer.SeekFront();
  EXPECT_EQ(buffer.ReadNumBits(4, false), 9);
  EXPECT_EQ(buffer.ReadNumBits(0, true), 0);
}

TEST(BitBuffer, ValuesRoundTripAtEveryBitOffset) {
  const std::uint8_t raw[] = {0x00, 0x80, 0xFF, 0x5A};
  for (std::int32_t offset = 0; offset < 8; ++offset) {
    Buffer buffer;
    // Shifts everything that follows by 0 to 7 bits, so whole bytes straddle byte boundaries in
    // every round but the first.
    buffer.WriteNumBits(0x55, offset);
    buffer.WriteLong(INT32_MIN);
    buffer.WriteLong(-2);
    buffer.WriteBoolean(true);
    buffer.WriteBoolean(false);
    buffer.WriteString("h\xC3\xA9llo");
    buffer.WriteBytes(raw, 4);
    buffer.WriteNumBits(0x1234, 13);

    // Only the low bits were written: at offset 3 that is 0x55 & 7 = 5, at offset 0 nothing.
    EXPECT_EQ(buffer.ReadNumBits(offset, false), 0x55 & ((1 << offset) - 1)) << offset;
    EXPECT_EQ(buffer.ReadLong(), INT32_MIN) << offset;
    EXPECT_EQ(buffer.ReadLong(), -2) << offset;
    EXPECT_TRUE(buffer.ReadBoolean()) << offset;
    EXPECT_FALSE(buffer.ReadBoolean()) << offset;
    EXPECT_EQ(buffer.ReadString(), "h\xC3\xA9llo") << offset;
    std::uint8_t back[4] = {};
    buffer.ReadBytes(back, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 4), std::vector<std::uint8_t>(raw, raw + 4)) << offset;
    EXPECT_EQ(buffer.ReadNumBits(13, false), 0x1234) << offset;
    EXPECT_TRUE(buffer.AtEnd()) << offset;
    // The 22 bytes are two longs, two one-byte booleans, the string's 2-byte length and 6 bytes of
    // UTF-8, and the raw bytes. Adding 7 rounds up: at offset 0, 189 bits take 24 bytes.
    EXPECT_EQ(buffer.GetDataLen(), (offset + 8 * (4 + 4 + 1 + 1 + 2 + 6 + 4) + 13 + 7) / 8) << offset;
  }
}

TEST(BitBuffer, ReadsStopAtTheStoredBytes) {
  Buffer empty;
  EXPECT_EQ(empty.ReadByte(), 0);
  EXPECT_FALSE(empty.ReadBoolean());
  EXPECT_EQ(empty.GetDataPtr(), nullptr);

  // A byte read at bit 3 of one byte would run past it: 0, and nothing moves.
  Buffer one = FromBytes({0xB8});
  EXPECT_EQ(one.ReadNumBits(3, false), 0);
  EXPECT_EQ(one.ReadByte(), 0);
  // 0xB8 is 10111000. With the low three zeros gone, 10111 is left, and ReadNumBits returns it
  // where ReadByte gave up.
  EXPECT_EQ(one.ReadNumBits(8, false), 0x17);  // only the 5 bits left
  EXPECT_TRUE(one.AtEnd());
  std::uint8_t past[2] = {9, 9};
  one.ReadBytes(past, 2);
  EXPECT_EQ(past[0], 0);
  EXPECT_EQ(past[1], 0);

  // The data bit size ends at 3 bits, but the whole stored byte reads.
  Buffer partial;
  partial.WriteNumBits(5, 3);
  EXPECT_EQ(partial.ReadByte(), 5);
  partial.SeekFront();
  partial.ReadNumBits(3, false);
  EXPECT_TRUE(partial.AtEnd());
}

TEST(BitBuffer, LongStringsAreCutSoTheStreamStaysInStep) {
  const std::string longest(Buffer::max_string_length, 'a');
  Buffer buffer;
  // The text is cut when written, so the stored length matches the bytes behind it. Otherwise the
  // 77 that follows would be read from the wrong place.
  buffer.WriteString(std::string(40000, 'x'));
  buffer.WriteLong(77);
  buffer.WriteString(longest);
  buffer.WriteString("");
  buffer.WriteByte(0x42);
  EXPECT_EQ(buffer.ReadString(), std::string(Buffer::max_string_length, 'x'));
  EXPECT_EQ(buffer.ReadLong(), 77);
  EXPECT_EQ(buffer.ReadString(), longest);
  EXPECT_EQ(buffer.ReadString(), "");
  EXPECT_EQ(buffer.ReadByte(), 0x42);
}

TEST(BitBuffer, DamagedStringLengthsReadEmpty) {
  // 40000 stored as a signed 16-bit length is negative: nothing more is read.
  Buffer negative = FromBytes({0x40, 0x9C, 'a', 'b'});
  // With the low byte first the length is 0x9C40, which is -25536 as a signed 16-bit number. Its
  // two bytes are consumed, so the next read gives 'a'.
  EXPECT_EQ(negative.ReadString(), "");
  EXPECT_EQ(negative.ReadByte(), 'a');

  // A length beyond the bytes left ends the reading.
  Buffer too_long = FromBytes({0x05, 0x00, 'a', 'b'});
  EXPECT_EQ(too_long.ReadString(), "");
  EXPECT_TRUE(too_long.AtEnd());
}

TEST(BitBuffer, SetDataCopiesAndClearEmpties) {
  const std::uint8_t bytes[] = {1, 2, 3};
  Buffer buffer;
  buffer.WriteByte(9);
  buffer.Clear();
  EXPECT_EQ(buffer.GetDataLen(), 0);
  EXPECT_EQ(buffer.GetDataPtr(), nullptr);

  buffer.SetData(bytes, 3);
  EXPECT_NE(buffer.GetDataPtr(), bytes);
  EXPECT_EQ(Bytes(buffer), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(buffer.ReadByte(), 1);
  buffer.SetData(bytes + 1, 2);  // the read position stays
  // One byte was read before the data changed, so reading goes on at index 1 of {2, 3}.
  EXPECT_EQ(buffer.ReadByte(), 3);
  EXPECT_TRUE(buffer.AtEnd());

  buffer.SetData(bytes, 0);
  EXPECT_EQ(buffer.GetDataPtr(), nullptr);
  EXPECT_EQ(buffer.GetDataLen(), 0);
}

}  // namespace
}  // namespace Lark
