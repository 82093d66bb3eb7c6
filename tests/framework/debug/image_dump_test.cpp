/*
 * Checks the image dump at three levels: the HTML page built from plain entries, the sampling that
 * shrinks an image to a 64 x 64 thumbnail, and the full dump that writes the page, images and
 * thumbnails to a folder. The first two work on values in memory; the last needs a live image tied
 * to an app and a real directory.
 */
#include "framework/debug/image_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/app/app_hooks.h"
#include "framework/graphics/memory_image.h"
#include "testkit/temp_dir.h"

namespace Lark {
namespace {

TEST(ImageDump, EmptyPageHasHeaderZeroTotalAndTotalsRow) {
  EXPECT_EQ(BuildImageListHtml({}, "Mon Dec 14 20:00:00 2026\n"),
            "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>Mon Dec 14 20:00:00 2026\n</B></FONT><BR>"
            "Total Image Allocation: 0 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>"
            "<TD>Totals</TD><TD>0</TD><TD>0</TD><TD>0</TD><TD>0</TD><TD>0</TD>"
            "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>"
            "<TD>0</TD><TD>0</TD><TD>0</TD><TD>&nbsp;</TD></TABLE></CENTER></BODY></HTML>");
}

TEST(ImageDump, RowsBySizeStableWithEscapedPaths) {
  ImageDumpEntry big, first, second;
  big.mWidth = big.mHeight = 100;
  big.mHasPixels = true;
  // Four bytes for each of the 100 x 100 pixels.
  big.mPixels = 40000;
  big.mFilePath = "images/<b>&\"x\".png";
  first.mHasPacked = second.mHasPacked = true;
  first.mPacked = second.mPacked = 1500;
  first.mFilePath = "first";
  second.mFilePath = "second";
  const std::string page = BuildImageListHtml({big, first, second}, "\n");
  // The largest entry was passed first but is listed last, so rows go up by size; the two equal
  // ones keep their input order.
  EXPECT_LT(page.find("first"), page.find("second"));
  EXPECT_LT(page.find("second"), page.find("images/"));
  EXPECT_NE(page.find("<TD>images/&lt;b&gt;&amp;&quot;x&quot;.png</TD></TR>"), std::string::npos);
  // The page writes its own bold tag in capitals, so a lower-case one could only come from an
  // unescaped path.
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  // File numbers follow the sorted rows, not the input: the big entry is input 0 but row 2.
  EXPECT_NE(page.find("<TD><A HREF=img0002.png><IMG SRC=thumb0002.jpg WIDTH=64 HEIGHT=64></A></TD>"
                      "<TD ALIGN=RIGHT>100 x 100<BR>40,000 bytes</TD><TD>mBits<BR>40,000</TD><TD>&nbsp;</TD>"),
            std::string::npos);
  // 40,000 bytes of pixels plus twice 1,500 packed.
  EXPECT_NE(page.find("Total Image Allocation: 43,000 bytes<BR>"), std::string::npos);
}

TEST(ImageDump, ThumbnailSamplesPixelCentres) {
  // 128 x 2: each thumbnail column takes every second source column; rows
  // 0..31 take source row 0 and 32..63 row 1.
  std::vector<std::uint32_t> source(256);
  // Every pixel holds its own index, so a thumbnail value tells which source pixel was taken, as
  // row x 128 + column.
  for (std::uint32_t i = 0; i < source.size(); ++i) source[i] = i;
  const std::vector<std::uint32_t> thumb = SampleThumbnail(source.data(), 128, 2);
  ASSERT_EQ(thumb.size(), 64u * 64u);
  EXPECT_EQ(thumb[0], 1u);                   // column (0.5 x 128) / 64 = 1
  EXPECT_EQ(thumb[63], 127u);                // column 8128 / 64 = 127
  EXPECT_EQ(thumb[31 * 64], 1u);             // row (31.5 x 2) / 64 = 0
  EXPECT_EQ(thumb[32 * 64 + 1], 128u + 3u);  // row 1, column 3
}

TEST(ImageDump, WritesPageImagesAndThumbnailsAfreshWithoutFollowingLinks) {
  const nurax::test::TempDir dir;
  AppHooks app;
  MemoryImage image(&app);
  image.Create(10, 5);
  dir.write("outside/keep.txt", "keep");
  std::filesystem::create_directories(dir.path() / "_dump");
  // A leftover link in the dump folder points at a directory outside it; clearing the folder must
  // remove the link and leave its target alone.
  std::filesystem::create_directory_symlink(dir.path() / "outside", dir.path() / "_dump" / "link");
  DumpImageList(app, dir.path().string() + "/");
  EXPECT_EQ(dir.read("outside/keep.txt"), "keep");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "_dump" / "link"));
  // The image is found through the app alone, so it has to be alive while the dump runs.
  EXPECT_NE(dir.read("_dump/imagelist.html").find("10 x 5<BR>"), std::string::npos);
  EXPECT_FALSE(dir.read("_dump/img0000.png").empty());
  EXPECT_FALSE(dir.read("_dump/thumb0000.jpg").empty());
}

}  // namespace
}  // namespace Lark
