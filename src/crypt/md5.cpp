/*
 * Computes MD5 incrementally: do_update gathers input into 64-byte blocks, transform folds each
 * full block into the four state words, and do_finish pads the rest and writes out the digest.
 * length_bits_ serves both as the message length stored in the padding and as the measure of how
 * full block_ is. hex_digest runs the whole sequence on one buffer.
 */
#include "crypt/md5.h"

#include <algorithm>
#include <cstring>

namespace nurax::crypt {

namespace {

// n must lie in 1 to 31, since a shift by 32 is undefined; the table below stays within 4 to 23.
constexpr std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Per-round shift amounts and the sine-derived constants of RFC 1321.
constexpr int shifts[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                            14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                            4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

constexpr std::uint32_t sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

}  // namespace

// finish rejects a digest size of 0, so the size is set here. Seeding the state as well lets an
// update before any init start from valid values.
Md5::Md5() {
  digest_size_ = size;
  do_init();
}

void Md5::do_init() {
  // block_ is left alone: with the length back at 0, its old bytes are overwritten before
  // transform reads them.
  state_[0] = 0x67452301;
  state_[1] = 0xefcdab89;
  state_[2] = 0x98badcfe;
  state_[3] = 0x10325476;
  length_bits_ = 0;
}

void Md5::transform(const std::uint8_t* block) {
  std::uint32_t m[16];
  for (int i = 0; i < 16; ++i) {
    // Assembling the words byte by byte makes them little-endian on any host.
    m[i] = static_cast<std::uint32_t>(block[i * 4]) | static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
           static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 | static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Each round visits all 16 words in its own order; here i = 16, 17, 18 gives g = 1, 6, 11.
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const std::uint32_t next = b + rotl(a + f + sines[i] + m[g], shifts[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5::do_update(const void* data, std::uint32_t size_bytes) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Must be computed before the length grows: after 70 bytes it is 6, the number still waiting in
  // block_.
  std::size_t used = static_cast<std::size_t>((length_bits_ / 8) % 64);
  length_bits_ += static_cast<std::uint64_t>(size_bytes) * 8;
  std::size_t left = size_bytes;
  if (used != 0) {
    const std::size_t take = std::min(left, 64 - used);
    std::memcpy(block_ + used, bytes, take);
    bytes += take;
    left -= take;
    used += take;
    if (used < 64) return;
    transform(block_);
  }
  for (; left >= 64; bytes += 64, left -= 64) transform(bytes);
  std::memcpy(block_, bytes, left);
}

const std::uint8_t* Md5::do_finish() {
  const std::uint64_t bits = length_bits_;
  std::size_t used = static_cast<std::size_t>((bits / 8) % 64);
  block_[used++] = 0x80;
  // The length needs the last 8 bytes of a block. With 55 bytes pending, the marker makes 56 and
  // one block is enough; with 56 it makes 57, so the length moves to an extra block.
  if (used > 56) {
    std::memset(block_ + used, 0, 64 - used);
    transform(block_);
    used = 0;
  }
  std::memset(block_ + used, 0, 56 - used);
  for (int i = 0; i < 8; ++i) block_[56 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  transform(block_);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) result_[i * 4 + j] = static_cast<std::uint8_t>(state_[i] >> (8 * j));
  }
  // state_ is not reseeded here, so the next message needs init first.
  length_bits_ = 0;
  std::memset(block_, 0, sizeof block_);
  return result_;
}

std::string Md5::hex_digest(const void* bytes, std::uint32_t length) {
  Md5 md5;
  md5.init();
  md5.update(bytes, length);
  const std::uint8_t* digest = md5.finish();
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < size; ++i) {
    text += digits[digest[i] >> 4];
    text += digits[digest[i] & 15];
  }
  return text;
}

}  // namespace nurax::crypt
