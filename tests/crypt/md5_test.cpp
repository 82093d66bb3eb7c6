/*
 * Tests the MD5 hash against known digests, against itself with the input cut into pieces, and for
 * its order of calls: init() opens a hash, update() feeds it, and finish() closes it until the
 * next init().
 */
#include "crypt/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace nurax::crypt {
namespace {

// High half of each byte first, so 0xd4 becomes "d4"; the pointer must cover Md5::size bytes.
std::string hex(const std::uint8_t* digest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < Md5::size; ++i) {
    text += digits[digest[i] >> 4];
    text += digits[digest[i] & 15];
  }
  return text;
}

TEST(Md5, KnownDigests) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Md5::hex_digest(c.message.data(), static_cast<std::uint32_t>(c.message.size())), c.digest) << c.message;
  }
}

TEST(Md5, PiecesGiveTheSameDigestAsTheWhole) {
  std::string data(300, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 3);
  const std::string whole = Md5::hex_digest(data.data(), static_cast<std::uint32_t>(data.size()));
  // Sizes around MD5's 64-byte block: just below, equal and just above, plus single bytes. With 65
  // the last piece is the 40 bytes left after 260.
  for (std::uint32_t piece : {1u, 63u, 64u, 65u}) {
    Md5 md5;
    md5.init();
    for (std::size_t at = 0; at < data.size(); at += piece) {
      md5.update(data.data() + at, static_cast<std::uint32_t>(std::min<std::size_t>(piece, data.size() - at)));
    }
    EXPECT_EQ(hex(md5.finish()), whole) << "piece " << piece;
  }
}

TEST(Md5, GuardedCallsAfterFinish) {
  Md5 md5;
  md5.init();
  md5.finish();
  try {
    md5.update("x", 1);
    FAIL() << "update after finish did not throw";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Precondition failed: hash is not initialized.");
  }
  EXPECT_THROW(md5.finish(), Exception);
  // The refused calls leave the object usable: init() starts a new hash with nothing carried over.
  md5.init();
  md5.update("abc", 3);
  EXPECT_EQ(hex(md5.finish()), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace nurax::crypt
