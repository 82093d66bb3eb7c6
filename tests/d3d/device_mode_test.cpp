/*
 * Tests how DeviceMode::create turns a request into a device mode, using adapter records built by
 * hand in place of the module's own. create works from the global `adapters` list: it needs a
 * record for the requested adapter and settles on a device kind whose back buffer, depth format
 * and, in full screen, display mode fit, with earlier kinds going first. The fixture swaps that
 * list out before each test and back afterwards. The DeviceModeChoices tests call two of the
 * selection steps directly.
 */
#include "d3d/device_mode.h"

#include <gtest/gtest.h>

#include "d3d/d3d.h"
#include "foundation/exception.h"

namespace nurax::g::d3d::test {
namespace {

using namespace platform;

std::unique_ptr<BackBufferCaps> back_buffer(D3DFORMAT format, std::vector<D3DFORMAT> depths = {},
                                            std::vector<D3DMULTISAMPLE_TYPE> multisample = {D3DMULTISAMPLE_NONE}) {
  auto record = std::make_unique<BackBufferCaps>();
  record->format = format;
  record->depth_formats = std::move(depths);
  record->multisample_types = std::move(multisample);
  return record;
}

std::unique_ptr<DeviceCaps> device(std::int32_t kind, std::vector<std::unique_ptr<BackBufferCaps>> back_buffers) {
  auto record = std::make_unique<DeviceCaps>();
  record->kind = kind;
  record->back_buffers = std::move(back_buffers);
  return record;
}

// An initializer list can only be copied from, which unique_ptr forbids, so the records arrive as
// a parameter pack and are moved in one by one.
template <class... Records>
std::vector<std::unique_ptr<BackBufferCaps>> list(Records... records) {
  std::vector<std::unique_ptr<BackBufferCaps>> out;
  (out.push_back(std::move(records)), ...);
  return out;
}

// Module records made by hand: the tests choose what the hardware offers.
class DeviceModeTest : public ::testing::Test {
 protected:
  // saved_ starts empty, so the first swap parks the real records there and leaves `adapters`
  // empty; the second restores them, and the hand-made ones die with the fixture.
  void SetUp() override { saved_.swap(adapters); }
  void TearDown() override { saved_.swap(adapters); }

  // An adapter whose desktop runs at 1024 x 768 in X8R8G8B8.
  AdapterCaps& add_adapter(std::uint32_t ordinal, std::vector<AdapterMode> modes) {
    auto record = std::make_unique<AdapterCaps>();
    record->ordinal = ordinal;
    record->current_mode = {1024, 768, 60, D3DFMT_X8R8G8B8};
    record->modes = std::move(modes);
    adapters.insert(adapters.begin(), std::move(record));
    return *adapters.front();
  }

  static DeviceModeRequest request(bool full_screen) {
    DeviceModeRequest r;
    r.width = 800;
    r.height = 600;
    r.full_screen = full_screen;
    r.depth_preference = 0;
    return r;
  }

  static void expect_no_device(const DeviceModeRequest& r) {
    DeviceMode mode;
    try {
      mode.create(r);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "d3d::DeviceMode::create. No one valid Direct3D devices can be found.");
    }
  }

 private:
  std::vector<std::unique_ptr<AdapterCaps>> saved_;
};

TEST_F(DeviceModeTest, WindowedTakesTheDesktopFormatWithoutRefreshRate) {
  // The desktop format X8R8G8B8 wins although R5G6B5 is the kind's first back buffer. The 75 Hz
  // listed for 800 x 600 has no effect in a window: the rate stays 0.
  AdapterCaps& adapter = add_adapter(0, {{1024, 768, 60, D3DFMT_X8R8G8B8}, {800, 600, 75, D3DFMT_R5G6B5}});
  adapter.devices.push_back(device(kind_mixed_vp, list(back_buffer(D3DFMT_R5G6B5), back_buffer(D3DFMT_X8R8G8B8))));
  DeviceModeRequest r = request(false);
  r.pixel_format_row = 2;  // plays no part in a window
  r.refresh_policy = 1;
  r.window = reinterpret_cast<HWND>(0x1234);
  DeviceMode mode;
  mode.create(r);
  EXPECT_EQ(mode.back_buffer_format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(mode.refresh_rate, 0u);
  EXPECT_EQ(mode.device_kind, kind_mixed_vp);
  EXPECT_FALSE(mode.full_screen);
  EXPECT_EQ(mode.window, r.window);
  EXPECT_EQ(mode.width, 800u);
  EXPECT_EQ(mode.depth_format, D3DFMT_UNKNOWN);
}

// 100 Hz is the highest rate listed, but it belongs to R5G6B5; with X8R8G8B8 chosen the answer is
// 85. Policy 0 writes 0 over the 85 of the previous call, so one DeviceMode can be filled again.
TEST_F(DeviceModeTest, FullScreenTakesTheFirstFormatOfTheRowThatHasTheSize) {
  AdapterCaps& adapter = add_adapter(
      0, {{800, 600, 60, D3DFMT_X8R8G8B8}, {800, 600, 85, D3DFMT_X8R8G8B8}, {800, 600, 100, D3DFMT_R5G6B5}});
  adapter.devices.push_back(device(kind_mixed_vp, list(back_buffer(D3DFMT_R5G6B5), back_buffer(D3DFMT_X8R8G8B8))));
  DeviceModeRequest r = request(true);
  r.pixel_format_row = 1;
  r.refresh_policy = 1;
  DeviceMode mode;
  mode.create(r);
  EXPECT_EQ(mode.back_buffer_format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(mode.refresh_rate, 85u);  // the highest of this size and format
  r.refresh_policy = 0;
  mode.create(r);
  EXPECT_EQ(mode.refresh_rate, 0u);
  r.pixel_format_row = 2;
  mode.create(r);
  EXPECT_EQ(mode.back_buffer_format, D3DFMT_R5G6B5);
}

TEST_F(DeviceModeTest, NoKindFitsWhenTheSizeIsListedOnlyInAnotherFormat) {
  // Both kinds offer an X8R8G8B8 back buffer, but the adapter lists 800 x 600 only in R5G6B5,
  // which row 3 does not accept. A row that does not exist ends in the same exception, not in a
  // default.
  AdapterCaps& adapter = add_adapter(0, {{800, 600, 60, D3DFMT_R5G6B5}});
  adapter.devices.push_back(device(kind_mixed_vp, list(back_buffer(D3DFMT_R5G6B5), back_buffer(D3DFMT_X8R8G8B8))));
  adapter.devices.push_back(device(kind_software_vp, list(back_buffer(D3DFMT_X8R8G8B8))));
  DeviceModeRequest r = request(true);
  r.pixel_format_row = 3;
  expect_no_device(r);
  r.pixel_format_row = 7;  // no such row
  expect_no_device(r);
}

TEST_F(DeviceModeTest, TheKindFilterPicksOneKindAndTheReferenceNeedsBackBuffers) {
  AdapterCaps& adapter = add_adapter(0, {{1024, 768, 60, D3DFMT_X8R8G8B8}});
  adapter.devices.push_back(device(kind_mixed_vp, list(back_buffer(D3DFMT_X8R8G8B8))));
  adapter.devices.push_back(device(kind_hardware_vp, list(back_buffer(D3DFMT_X8R8G8B8))));
  adapter.devices.push_back(device(kind_software_vp, list(back_buffer(D3DFMT_X8R8G8B8))));
  adapter.devices.push_back(device(kind_ref, list()));
  DeviceModeRequest r = request(false);
  DeviceMode mode;
  // Neither 0 nor 9 selects a kind, so the first entry of the list wins.
  for (std::uint32_t filter : {0u, 9u}) {
    r.device_kind_filter = filter;
    mode.create(r);
    EXPECT_EQ(mode.device_kind, kind_mixed_vp) << filter;
  }
  for (std::uint32_t filter : {1u, 2u, 3u}) {
    r.device_kind_filter = filter;
    mode.create(r);
    EXPECT_EQ(mode.device_kind, static_cast<std::int32_t>(filter));
  }
  // The kind_ref record exists but has no back buffers, so nothing usable is found.
  r.device_kind_filter = 4;
  expect_no_device(r);
}

TEST_F(DeviceModeTest, APureDeviceOnlyWhereTheKindOffersOne) {
  AdapterCaps& adapter = add_adapter(0, {{1024, 768, 60, D3DFMT_X8R8G8B8}});
  adapter.devices.push_back(device(kind_mixed_vp, list(back_buffer(D3DFMT_X8R8G8B8))));
  DeviceModeRequest r = request(false);
  r.pure_device = true;
  DeviceMode mode;
  mode.create(r);
  EXPECT_FALSE(mode.pure_device);
  // create reads the capabilities anew on each call, so changing the record between two calls
  // changes the answer. Without the flag the wish for a pure device is dropped, not refused.
  adapter.devices.front()->caps.DevCaps = D3DDEVCAPS_PUREDEVICE;
  mode.create(r);
  EXPECT_TRUE(mode.pure_device);
}

TEST_F(DeviceModeTest, AnAdapterWithoutRecordIsRefused) {
  // Only ordinal 0 has a record. A missing adapter has its own message, apart from the one for no
  // fitting device.
  add_adapter(0, {});
  DeviceModeRequest r = request(false);
  r.adapter = 1;
  DeviceMode mode;
  try {
    mode.create(r);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "d3d::DeviceMode::create. Invalid adapter number.");
  }
}

TEST(DeviceModeChoices, MultisamplingTakesTheHighestTypeOnlyWhenAsked) {
  // Types 2 and 4 are offered, so policy 1 gives 4 and policy 2 gives none. An empty list also
  // gives none instead of failing.
  const auto caps =
      back_buffer(D3DFMT_X8R8G8B8, {}, {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_TYPE(2), D3DMULTISAMPLE_TYPE(4)});
  DeviceModeRequest r;
  r.multisample_policy = 1;
  EXPECT_EQ(DeviceMode::choose_multisample(r, *caps), D3DMULTISAMPLE_TYPE(4));
  r.multisample_policy = 2;
  EXPECT_EQ(DeviceMode::choose_multisample(r, *caps), D3DMULTISAMPLE_NONE);
  r.multisample_policy = 1;
  EXPECT_EQ(DeviceMode::choose_multisample(r, *back_buffer(D3DFMT_X8R8G8B8, {}, {})), D3DMULTISAMPLE_NONE);
}

TEST(DeviceModeChoices, DepthFormatsByGroupAndRow) {
  const auto caps = back_buffer(D3DFMT_X8R8G8B8, {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8});
  struct Case {
    std::uint32_t preference;
    std::uint32_t row;
    D3DFORMAT expected;
  };
  // Row 0 takes the first format of the group that the back buffer supports: D32 is absent here,
  // so preference 1 falls through to D24X8. D3DFMT_UNKNOWN stands both for no depth buffer wanted
  // and for no format found.
  const Case cases[] = {
      {0, 0, D3DFMT_UNKNOWN},                                                // no depth buffer asked for
      {1, 0, D3DFMT_D24X8},                                                  // group B starts with D32
      {2, 0, D3DFMT_D16},                                                    // group A starts with D16
      {1, 3, D3DFMT_D24S8},   {1, 1, D3DFMT_D24S8}, {3, 0, D3DFMT_UNKNOWN},  // a preference without a group
      {1, 6, D3DFMT_UNKNOWN},                                                // a row outside the group
  };
  for (const Case& c : cases) {
    DeviceModeRequest r;
    r.depth_preference = c.preference;
    r.depth_row = c.row;
    EXPECT_EQ(DeviceMode::choose_depth_format(r, *caps), c.expected) << c.preference << " " << c.row;
  }
}

TEST_F(DeviceModeTest, AKindWithoutTheDepthFormatAskedForIsSkipped) {
  AdapterCaps& adapter = add_adapter(0, {{1024, 768, 60, D3DFMT_X8R8G8B8}});
  adapter.devices.push_back(device(kind_mixed_vp, list(back_buffer(D3DFMT_X8R8G8B8, {D3DFMT_D16, D3DFMT_D24X8}))));
  adapter.devices.push_back(device(kind_software_vp, list(back_buffer(D3DFMT_X8R8G8B8, {D3DFMT_D24S8}))));
  DeviceModeRequest r = request(false);
  r.depth_preference = 1;
  // Row 3 of this group asks for D24S8. The mixed kind comes first but lacks it, so the search
  // goes on to the software kind; once that is removed, no fitting kind is left.
  r.depth_row = 3;
  DeviceMode mode;
  mode.create(r);
  EXPECT_EQ(mode.device_kind, kind_software_vp);
  EXPECT_EQ(mode.depth_format, D3DFMT_D24S8);
  adapter.devices.pop_back();
  expect_no_device(r);
}

}  // namespace
}  // namespace nurax::g::d3d::test
