/*
 * Checks the format tables, the result check, the log's line layout, and starting and ending the
 * d3d module. The ModuleTest cases find the module already started by their fixture, then compare
 * the globals d3d_p and adapters with the logged text. Log lines serve as a trace of the order in
 * which init() and exit() work, so changing a message or its place breaks these tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "d3d/d3d.h"
#include "d3d/d3d_log.h"
#include "d3d/d3d_log_testing.h"
#include "d3d/exc_d3d.h"
#include "d3d/formats.h"
#include "d3d_fixture.h"
#include "testkit/temp_dir.h"

namespace nurax::g::d3d::test {
namespace {

using namespace platform;

TEST(Formats, NamesWidthsAndPixelFormats) {
  // The blank after P8 and A8 is part of the returned name, so callers that compare names must
  // count on it.
  EXPECT_STREQ(format_name(D3DFMT_P8), "D3DFMT_P8 ");
  EXPECT_STREQ(format_name(D3DFMT_A8), "D3DFMT_A8 ");
  EXPECT_STREQ(format_name(D3DFMT_X8R8G8B8), "D3DFMT_X8R8G8B8");
  EXPECT_STREQ(format_name(D3DFMT_DXT5), "D3DFMT_DXT5");
  EXPECT_STREQ(format_name(D3DFMT_CxV8U8), "D3DFMT_CxV8U8");
  // A format without a name comes back as its decimal number.
  EXPECT_STREQ(format_name(static_cast<D3DFORMAT>(999)), "999");

  // DXT3 packs 4 by 4 texels into 16 bytes, which makes one byte per texel.
  EXPECT_EQ(n_bytes(D3DFMT_DXT3), 1u);
  EXPECT_EQ(n_bytes(D3DFMT_R8G8B8), 3u);
  EXPECT_EQ(n_bytes(D3DFMT_D15S1), 2u);
  EXPECT_EQ(n_bytes(D3DFMT_INDEX32), 4u);
  // A 4-byte format outside the table is still unknown.
  try {
    n_bytes(D3DFMT_A8B8G8R8);
    // Reached only if n_bytes() returns; without it a missing exception would pass unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "d3d::n_bytes(unknown format)");
  }

  EXPECT_EQ(to_pel_fmt_id(D3DFMT_DXT1), 6u);
  EXPECT_EQ(to_pel_fmt_id(D3DFMT_DXT5), 3u);
  EXPECT_EQ(to_pel_fmt_id(D3DFMT_A4R4G4B4), 8u);
  EXPECT_EQ(to_pel_fmt_id(D3DFMT_P8), 9u);
  EXPECT_EQ(to_pel_fmt_id(D3DFMT_L8), 0u);
}

// A lost device is an expected state, so its two results must come back without an exception, just
// like the success codes D3D_OK and S_FALSE.
TEST(CheckRes, LetsTheLostDeviceResultsPassAndNamesOtherFailures) {
  EXPECT_NO_THROW(check_res(D3D_OK));
  EXPECT_NO_THROW(check_res(S_FALSE));
  EXPECT_NO_THROW(check_res(D3DERR_DEVICELOST));
  EXPECT_NO_THROW(check_res(D3DERR_DEVICENOTRESET));
  try {
    check_res(E_FAIL);
    ADD_FAILURE() << "no exception";
  } catch (const ExcD3d& e) {
    EXPECT_EQ(e.result, E_FAIL);
    EXPECT_STREQ(e.what(), "E_FAIL");
    // Copies carry the result and the message.
    const ExcD3d copy = e;
    EXPECT_EQ(copy.result, E_FAIL);
    EXPECT_STREQ(copy.what(), "E_FAIL");
  }
}

TEST(D3dLog, StartsInTheUsersProductFolder) {
  ASSERT_FALSE(initial_log_path().empty());
  EXPECT_TRUE(initial_log_path().ends_with("/Tavrisk/Ostrel/d3d.log")) << initial_log_path();
}

// Shows the layout rules: a message starts with "[] ", text after a newline inside it is indented
// by three spaces, and a message without a closing newline still ends its line. The 1023
// characters pass whole, while 2000 are replaced by a short notice instead of being cut.
TEST(D3dLog, WritesUnnamedLinesAndCutsNothingButTooLongMessages) {
  nurax::test::TempDir temp;
  testing::reset_log(temp / "d3d.log");
  log("found %d adapters\n", 1);
  log("%s", std::string(1023, 'x').c_str());
  log("%s", std::string(2000, 'x').c_str());
  // The leading newline leaves a bare "[] " line, and the text moves to the next line behind three
  // spaces.
  log("\n-- examining REF device...\n");
  testing::reset_log("");
  const std::string expected =
      "[] found 1 adapters\n"
      "[] " +
      std::string(1023, 'x') +
      "\n"
      "[] too long message\n"
      "[] \n"
      "   -- examining REF device...\n";
  EXPECT_EQ(temp.read("d3d.log"), expected);
}

TEST_F(ModuleTest, InitFindsTheAdapterAndLogsWhatItFound) {
  ASSERT_NE(d3d_p, nullptr);
  ASSERT_EQ(adapters.size(), 1u);
  const AdapterCaps& adapter = *adapters.front();
  EXPECT_EQ(adapter.ordinal, 0u);
  EXPECT_FALSE(adapter.modes.empty());
  // The stand-in has no reference rasteriser: that kind is listed without
  // back buffers, after the three hardware kinds.
  ASSERT_EQ(adapter.devices.size(), 4u);
  // Code that indexes devices relies on this order: mixed, hardware, software, reference.
  EXPECT_EQ(adapter.devices[0]->kind, kind_mixed_vp);
  EXPECT_EQ(adapter.devices[1]->kind, kind_hardware_vp);
  EXPECT_EQ(adapter.devices[2]->kind, kind_software_vp);
  EXPECT_EQ(adapter.devices[3]->kind, kind_ref);
  EXPECT_TRUE(adapter.devices[3]->back_buffers.empty());
  // Software vertex processing hides the hardware's transformation and lighting.
  EXPECT_EQ(adapter.devices[2]->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
  EXPECT_NE(adapter.devices[1]->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
  const BackBufferCaps* back_buffer = adapter.devices[0]->back_buffer(D3DFMT_X8R8G8B8);
  ASSERT_NE(back_buffer, nullptr);
  EXPECT_EQ(back_buffer->kind, kind_mixed_vp);
  // This single type has the value 0, which is the number the log prints for it below.
  EXPECT_EQ(back_buffer->multisample_types, std::vector<D3DMULTISAMPLE_TYPE>{D3DMULTISAMPLE_NONE});
  EXPECT_FALSE(back_buffer->depth_formats.empty());

  const std::vector<std::string> lines = lines_of(log_text());
  // The log meets the device kinds in the reverse of their order in the devices list: reference
  // first, mixed last. Lines with three leading spaces hold text that followed a newline in its
  // message.
  EXPECT_TRUE(holds_in_order(lines,
                             {
                                 "[] --- begin d3d::init() ---",
                                 "[] calling Direct3DCreate9()...",
                                 "[] calling d3d_p->GetAdapterCount()...",
                                 "[] found 1 adapters",
                                 "[] geting adapters capabilities...",
                                 "   - examining adapter 0...",
                                 "   -- examining REF device...",
                                 "[] Texture caps:",
                                 "   -- examining HAL_SOFTWARE_VP device...",
                                 "   found valid backbuffer format D3DFMT_X8R8G8B8",
                                 "[] --- examining backbuffer capabilities...",
                                 "[] found valid depth buffer format D3DFMT_D32",
                                 "[] found valid multisampling type 0",
                                 "   -- examining HAL_HARDWARE_VP device...",
                                 "   -- examining HAL_MIXED_VP device...",
                                 "   --- end d3d::init() ---",
                             }))
      << log_text();
}

TEST_F(ModuleTest, InitAgainStartsFromAnExitAndExitEmptiesTheModule) {
  // The fixture has started the module once, so this second init() has to run exit() first;
  // otherwise the earlier interface and adapters would be left over.
  init();
  EXPECT_EQ(adapters.size(), 1u);
  exit();
  EXPECT_EQ(d3d_p, nullptr);
  EXPECT_TRUE(adapters.empty());
  const std::vector<std::string> lines = lines_of(log_text());
  // The trace covers the fixture's init, the exit and init made by the second init(), and the
  // explicit exit. In that last exit the adapter structures go before the Direct3D interface is
  // released.
  EXPECT_TRUE(
      holds_in_order(lines, {"   --- end d3d::init() ---", "[] --- begin d3d::exit() ---", "[] --- end d3d::exit() ---",
                             "[] --- begin d3d::init() ---", "   --- end d3d::init() ---",
                             "[] --- begin d3d::exit() ---", "[] deleting adapter capabilities structures...",
                             "[] calling d3d_p->Release()...", "[] --- end d3d::exit() ---"}))
      << log_text();
}

}  // namespace
}  // namespace nurax::g::d3d::test
