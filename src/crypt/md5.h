// MD5 (RFC 1321).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "crypt/hash.h"

namespace nurax::crypt {

class Md5 : public Hash {
 public:
  static constexpr int size = 16;

  Md5();

  // The digest of `bytes` as 32 lower-case hex digits.
  static std::string hex_digest(const void* bytes, std::uint32_t length);

 protected:
  void do_init() override;
  void do_update(const void* data, std::uint32_t size) override;
  const std::uint8_t* do_finish() override;

 private:
  void transform(const std::uint8_t* block);

  std::uint32_t state_[4];
  // Length of the message so far; divided by 8 and taken modulo 64, it also tells how many bytes
  // wait in block_.
  std::uint64_t length_bits_ = 0;
  std::uint8_t block_[64];
  // finish returns a pointer into this array, so the digest dies with the object.
  std::uint8_t result_[size];
};

}  // namespace nurax::crypt
