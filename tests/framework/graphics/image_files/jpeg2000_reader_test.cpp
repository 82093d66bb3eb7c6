/*
 * Decodes small JPEG 2000 images made in memory, both as bare codestreams and inside JP2 files,
 * and checks what the reader refuses. Each test runs on a fixture that opens the codec before the
 * body and closes it afterwards, since reading depends on that shared state.
 */
#include "framework/graphics/image_files/jpeg2000_reader.h"

#include <gtest/gtest.h>

#include "framework/graphics/image_files/image_fixtures.h"
#include "testkit/temp_dir.h"

namespace ImageLib {
namespace {

// The codec is open for the test's duration, as for the application's.
class Jpeg2000Reader : public testing::Test {
 protected:
  Jpeg2000Reader() { InitJPEG2000(); }
  ~Jpeg2000Reader() override { CloseJPEG2000(); }
  const nurax::test::TempDir mDir;
};

TEST_F(Jpeg2000Reader, CodestreamsAndJp2FilesDecodeOpaque) {
  const std::vector<std::uint32_t> pattern = test::Pattern(6, 5, true);
  std::vector<std::uint32_t> opaque = pattern;
  // The encoder stores RGB only, so whatever alpha the pattern had comes back as 0xFF.
  for (std::uint32_t& pixel : opaque) pixel |= 0xFF000000;
  // The first bytes choose the codec, whatever the name says.
  mDir.write("stream.j2k", test::Jpeg2000Bytes(6, 5, pattern, false));
  mDir.write("boxed.j2k", test::Jpeg2000Bytes(6, 5, pattern, true));
  for (const char* name : {"stream.j2k", "boxed.j2k"}) {
    const auto image = GetJPEG2000Image(mDir / name);
    ASSERT_NE(image, nullptr) << name;
    EXPECT_EQ(image->mWidth, 6);
    EXPECT_EQ(image->mHeight, 5);
    EXPECT_EQ(test::PixelsOf(*image), opaque) << name;
  }
}

TEST_F(Jpeg2000Reader, RefusesOtherBytesAndAClosedCodec) {
  // The cut file ends within the headers. The other one differs from a real codestream's opening
  // bytes, FF 4F FF 51, only in the second byte.
  const std::string good = test::Jpeg2000Bytes(4, 4, test::Pattern(4, 4, false), false);
  mDir.write("a.j2k", good);
  mDir.write("cut.j2k", good.substr(0, 30));
  mDir.write("other.j2k", "\xFF\x4E\xFF\x51 not a codestream");
  mDir.write("empty.j2k", "");
  for (const char* name : {"cut.j2k", "other.j2k", "empty.j2k", "missing.j2k"})
    EXPECT_EQ(GetJPEG2000Image(mDir / name), nullptr) << name;

  CloseJPEG2000();
  EXPECT_EQ(GetJPEG2000Image(mDir / "a.j2k"), nullptr);
  // Reopening serves two ends: the same file now decodes, which proves that the closed codec
  // caused the null above, and the fixture's destructor again has an open codec to close.
  InitJPEG2000();
  EXPECT_NE(GetJPEG2000Image(mDir / "a.j2k"), nullptr);
}

}  // namespace
}  // namespace ImageLib
