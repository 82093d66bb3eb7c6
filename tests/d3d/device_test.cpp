/*
 * Tests Device through the DeviceTest fixture, from creation through drawing to loss, restoring
 * and re-creation. Device caches the states, textures and streams it sends, counts what it sends
 * per scene, and owns pools of dynamic vertex buffers and palette slots. begin_scene() starts the
 * counts at zero; present() is where a lost device is noticed and restored. The tests compare the
 * caches with what Direct3D itself reports, the counters with sums worked out by hand, and the log
 * with the expected steps.
 */
#include "d3d/device.h"

#include <gtest/gtest.h>

#include "d3d/d3d.h"
#include "d3d/font.h"
#include "d3d/formats.h"
#include "d3d/surface.h"
#include "d3d/texture.h"
#include "d3d/vertex_buffer.h"
#include "d3d_fixture.h"
#include "foundation/exception.h"

namespace nurax::g::d3d::test {
namespace {

using namespace platform;

// Position and colour: 20 bytes.
constexpr DWORD vertex_fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
// The four floats of D3DFVF_XYZRHW take 16 bytes and the D3DFVF_DIFFUSE DWORD 4; the value must
// change with vertex_fvf.
constexpr std::uint32_t vertex_size = 20;

TEST_F(DeviceTest, CreateSendsTheCachesUncountedAndLogsItsSteps) {
  EXPECT_EQ(mode_.back_buffer_format, adapters.front()->current_mode.Format);
  EXPECT_EQ(mode_.refresh_rate, 0u);
  const D3DPRESENT_PARAMETERS& p = device_->present_parameters();
  EXPECT_EQ(p.Windowed, TRUE);
  EXPECT_EQ(p.BackBufferCount, 1u);
  EXPECT_EQ(p.BackBufferWidth, screen_width);
  EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_FLIP);
  EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  EXPECT_EQ(p.EnableAutoDepthStencil, FALSE);
  EXPECT_EQ(device_->device_kind(), kind_mixed_vp);
  ASSERT_NE(device_->back_buffer_caps(), nullptr);
  EXPECT_EQ(device_->back_buffer_caps()->format, mode_.back_buffer_format);

  // The caches reached Direct3D, where they differ from its own defaults.
  IDirect3DDevice9* d3d = device_->d3d_device();
  DWORD value = 0;
  // Asked of Direct3D and not of the cache, to prove the values were sent. Each differs from the
  // Direct3D default: without an automatic depth buffer ZENABLE starts off, TEXCOORDINDEX of stage
  // 1 starts at 1, and the border colour starts at 0.
  d3d->GetRenderState(D3DRS_ZENABLE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DZB_TRUE));
  d3d->GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &value);
  EXPECT_EQ(value, 0u);
  d3d->GetSamplerState(2, D3DSAMP_BORDERCOLOR, &value);
  EXPECT_EQ(value, 15u);
  EXPECT_EQ(device_->render_state_val(D3DRS_ZENABLE), static_cast<std::uint32_t>(D3DZB_TRUE));
  EXPECT_EQ(device_->sampler_state_val(0, D3DSAMP_MAXANISOTROPY), 1u);
  const Device::Counters& c = device_->counters();
  EXPECT_EQ(c.render_states + c.texture_stage_states + c.sampler_states + c.textures + c.stream_sources, 0u);
  ASSERT_NE(device_->default_font(), nullptr);

  EXPECT_TRUE(holds_in_order(lines_of(log_text()),
                             {
                                 "[] --- begin Device::create() ---",
                                 "[] starting in window",
                                 "[] calling d3d_p->CreateDevice()...",
                                 "[] initializing pointer to adapter capabilities...",
                                 "[] initializing pointer to device capabilities...",
                                 "[] initializing pointer to back buffer capabilities...",
                                 "[] calling Device::update_pel_equs()...",
                                 "[] calling Device::update_render_state_vals()...",
                                 "[] calling Device::update_texture_stage_state_vals()...",
                                 "[] calling Device::update_texture_vals()...",
                                 "[] --- end Device::create_direct3d_texture() ---",
                                 "[] texture size is 256x256",
                                 "[] texture D3DFORMAT is D3DFMT_A4R4G4B4",
                                 "[] texture D3DPOOL is 1",
                                 "[] texture usage is 0",
                                 "[] calling m_device_p->CreateTexture()...",
                                 "[] --- end Device::create_direct3d_texture() ---",
                                 "[] --- end Device::create() ---",
                             }))
      << log_text();
}

TEST_F(DeviceTest, CountersCountOneFrame) {
  VertexBuffer buffer(device_.get());
  buffer.allocate(60 * vertex_size, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED);
  // Sent before begin_scene(), so the check after it shows that the counts start again with the
  // scene.
  device_->set_render_state(D3DRS_LIGHTING, FALSE);
  device_->begin_scene();
  EXPECT_EQ(device_->counters().render_states, 0u);
  device_->set_fvf(vertex_fvf);
  buffer.set_stream(0, vertex_size, 0);
  buffer.set_stream(0, vertex_size, 0);  // unchanged: not sent
  device_->draw_primitive(D3DPT_TRIANGLELIST, 0, 20);
  device_->draw_primitive(D3DPT_LINELIST, 0, 5);
  device_->set_render_state(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->set_render_state(D3DRS_CULLMODE, D3DCULL_NONE);  // setters do not compare
  device_->set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device_->set_sampler_state(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device_->set_texture(0, nullptr);
  const std::uint8_t vertices[3 * vertex_size] = {};
  // One strip primitive needs three vertices. Direct3D clears stream 0 on a draw from user memory,
  // so the cache must forget the buffer too, or a later set_stream with it would be taken for
  // unchanged.
  device_->draw_primitive_up(D3DPT_TRIANGLESTRIP, 1, vertices, vertex_size);  // unbinds the stream
  device_->end_scene();

  const Device::Counters& c = device_->counters();
  // 20 from the list and 1 from the strip; the 5 lines count as a draw call but not as triangles.
  EXPECT_EQ(c.triangles, 21u);
  EXPECT_EQ(c.draw_calls, 3u);
  // The first set_stream and the unbinding in draw_primitive_up; the repeated set_stream adds
  // nothing.
  EXPECT_EQ(c.stream_sources, 2u);
  // Both D3DRS_CULLMODE calls, although the second changes nothing; D3DRS_LIGHTING came before the
  // scene.
  EXPECT_EQ(c.render_states, 2u);
  EXPECT_EQ(c.texture_stage_states, 1u);
  EXPECT_EQ(c.sampler_states, 1u);
  EXPECT_EQ(c.textures, 1u);
  EXPECT_EQ(device_->stream_source_val(0).buffer, nullptr);
  EXPECT_EQ(device_->fvf_val(), vertex_fvf);
  EXPECT_EQ(device_->texture_stage_state_val(0, D3DTSS_COLOROP), static_cast<std::uint32_t>(D3DTOP_SELECTARG2));

  // Sending the whole cache again is counted.
  device_->begin_scene();
  // `c` refers to the device's own counters, so after this second scene it shows the new counts.
  device_->reapply_states();
  device_->end_scene();
  // With 8 stages the sums below are 18 x 8 = 144 texture stage states and 13 x 8 = 104 sampler
  // states.
  const std::uint32_t stages = std::min(device_->device_caps()->caps.MaxTextureBlendStages, 8u);
  EXPECT_EQ(c.render_states, 103u);
  EXPECT_EQ(c.texture_stage_states, 18u * stages);
  EXPECT_EQ(c.sampler_states, 13u * stages);
  EXPECT_EQ(c.textures, stages);
}

TEST_F(DeviceTest, ATargetWithoutDepthSurfaceTurnsTheZStatesOffOnce) {
  boost::shared_ptr<Surface> back_buffer = device_->get_render_target(0);
  ASSERT_NE(back_buffer->d3d_surface(), nullptr);
  EXPECT_EQ(back_buffer->width(), static_cast<std::int32_t>(screen_width));
  EXPECT_EQ(device_->get_depth_stencil_surface()->width(), 0);  // none: an empty surface

  device_->begin_scene();
  // Passing no depth surface turns off D3DRS_ZENABLE and D3DRS_ZWRITEENABLE, two sends. The second
  // call finds them off already and must send nothing, so the count stays 2.
  device_->set_render_target(back_buffer.get(), nullptr);
  EXPECT_EQ(device_->render_state_val(D3DRS_ZENABLE), 0u);
  EXPECT_EQ(device_->render_state_val(D3DRS_ZWRITEENABLE), 0u);
  EXPECT_EQ(device_->counters().render_states, 2u);
  device_->set_render_target(back_buffer.get(), nullptr);
  EXPECT_EQ(device_->counters().render_states, 2u);
  device_->end_scene();
}

TEST_F(DeviceTest, EquivalentFormatsFollowWhatTheStandInServes) {
  struct Case {
    D3DFORMAT requested;
    DWORD usage;
    D3DFORMAT expected;
  };
  // The usage helps decide what counts as equivalent: D3DFMT_A4R4G4B4 stays itself as a plain
  // texture but becomes D3DFMT_A8R8G8B8 as a render target. D3DFMT_UNKNOWN means that no
  // replacement is found, and is also the answer for D3DUSAGE_DYNAMIC.
  const Case cases[] = {
      {D3DFMT_A4R4G4B4, 0, D3DFMT_A4R4G4B4},
      {D3DFMT_P8, 0, D3DFMT_X8R8G8B8},      // no paletted format here
      {D3DFMT_R3G3B2, 0, D3DFMT_X4R4G4B4},  //
      {D3DFMT_DXT1, 0, D3DFMT_A1R5G5B5},    // nor compressed ones
      {D3DFMT_DXT5, 0, D3DFMT_A8R8G8B8},    //
      {D3DFMT_V8U8, 0, D3DFMT_UNKNOWN},     //
      {D3DFMT_L16, 0, D3DFMT_UNKNOWN},      // outside the table
      {D3DFMT_A4R4G4B4, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8},
      {D3DFMT_D15S1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24X4S4},
      {D3DFMT_A8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DFMT_UNKNOWN},
      {D3DFMT_A8R8G8B8, D3DUSAGE_DYNAMIC, D3DFMT_UNKNOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(device_->equivalent_format(c.requested, c.usage), c.expected) << format_name(c.requested);
  }
}

TEST_F(DeviceTest, TheDynamicVertexBufferPoolGrowsAndReusesUnlockedBuffers) {
  restart_log();
  // 600 vertices of 40 bytes need 24000 bytes, but a new buffer is made with room for 10000
  // vertices, so later small requests find it large enough.
  VertexBuffer* first = device_->get_dynamic_vertex_buffer(0, 40, 600, 0);
  EXPECT_EQ(first->size(), 400512u);  // 40 x 10000 + 500, raised to a multiple of 32
  EXPECT_EQ(first->usage(), static_cast<std::uint32_t>(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY));
  EXPECT_EQ(first->pool(), D3DPOOL_DEFAULT);
  EXPECT_EQ(device_->get_dynamic_vertex_buffer(0, 40, 100, 0), first);

  first->lock(0, 400, D3DLOCK_DISCARD);
  VertexBuffer* second = device_->get_dynamic_vertex_buffer(0, 40, 100, 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(device_->dynamic_vertex_buffer_count(), 2u);
  first->unlock();

  // The first unlocked buffer is too small: a buffer of exactly the size takes its place.
  VertexBuffer* large = device_->get_dynamic_vertex_buffer(0, 40, 30000, 0);
  // 30000 x 40 = 1200000 bytes. `first` must not be used after this point, because its place in
  // the pool is taken.
  EXPECT_EQ(large->size(), 1200000u);
  EXPECT_EQ(device_->dynamic_vertex_buffer_count(), 2u);
  // `second` is unlocked and large enough too, but the search starts at the front of the pool,
  // where `large` now is.
  EXPECT_EQ(device_->get_dynamic_vertex_buffer(0, 40, 100, 0), large);

  // present() marks the pooled buffers as full by moving their write positions to the end.
  device_->present(nullptr, nullptr, nullptr);
  EXPECT_EQ(large->write_position(), large->size());
  EXPECT_EQ(second->write_position(), second->size());

  EXPECT_TRUE(holds_in_order(lines_of(log_text()),
                             {
                                 "[] Summary size of dynamic vertex buffers = 400512 in 1 buffers",
                                 "[] Summary size of dynamic vertex buffers = 801024 in 2 buffers",
                                 "[] Summary size of dynamic vertex buffers = 1600512 in 2 buffers",
                             }))
      << log_text();
}

TEST_F(DeviceTest, PaletteSlotsAreReusedUpToTheLimit) {
  Device::PaletteEntries entries{};
  for (std::uint32_t slot = 0; slot < 6; ++slot) EXPECT_EQ(device_->pal_add(entries), slot);
  device_->pal_remove(3);
  EXPECT_FALSE(device_->palette_slot_used(3));
  // The lowest free slot is taken: 3, freed just before, and not 6, the next new one.
  EXPECT_EQ(device_->pal_add(entries), 3u);
  for (std::uint32_t slot = 6; slot < Device::max_palettes; ++slot) ASSERT_EQ(device_->pal_add(entries), slot);
  try {
    device_->pal_add(entries);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "d3d::TextureContext::pal_add. No more space for palette.");
  }
  EXPECT_EQ(device_->palette_slot_count(), Device::max_palettes);
  device_->pal_remove(100);
  EXPECT_EQ(device_->pal_add(entries), 100u);
}

TEST_F(DeviceTest, AfterFreeTheDeviceIsMadeAgainAndPaletteSlotsGetNewBlocks) {
  Device::PaletteEntries entries{};
  // After the removal below, slots 0 and 2 stay in use and 1 is free. free() drops the palette
  // blocks but keeps this record of slots, so the count is still 3.
  for (int i = 0; i < 3; ++i) static_cast<void>(device_->pal_add(entries));
  device_->pal_remove(1);
  device_->free();
  EXPECT_EQ(device_->d3d_device(), nullptr);
  EXPECT_EQ(device_->default_font(), nullptr);
  EXPECT_EQ(device_->resource_count(), 0u);
  EXPECT_EQ(device_->palette_slot_count(), 3u);
  EXPECT_FALSE(device_->palette_block_present(0));

  DeviceMode mode;
  mode.create(windowed_request());
  device_->create(mode);
  ASSERT_NE(device_->d3d_device(), nullptr);
  EXPECT_NE(device_->default_font(), nullptr);
  // Slot 0 has no block but still counts as used, so the free slot 1 is given out and gets a new
  // block.
  EXPECT_EQ(device_->pal_add(entries), 1u);
  EXPECT_TRUE(device_->palette_block_present(1));
  EXPECT_FALSE(device_->palette_block_present(0));
  // A reset sends the slots that have blocks.
  device_->d3d_device()->SimulateLostDevice(0);
  // This one present() finds the device lost and restores it; slot 0 must be skipped there, having
  // no block to send.
  device_->present(nullptr, nullptr, nullptr);
  EXPECT_EQ(device_->d3d_device()->TestCooperativeLevel(), D3D_OK);
}

TEST_F(DeviceTest, ALostDeviceWaitsThenRestoresStatesAndResources) {
  Texture managed(device_.get());
  managed.create(16, 16, D3DFMT_A8R8G8B8, 1, D3DPOOL_MANAGED, 0, 1, nullptr);
  IDirect3DTexture9* managed_copy = managed.video_copy();
  Texture video(device_.get());
  video.create(16, 16, D3DFMT_A8R8G8B8, 1, D3DPOOL_DEFAULT, 0, 1, nullptr);
  VertexBuffer* pooled = device_->get_dynamic_vertex_buffer(0, vertex_size, 10, 0);
  pooled->lock(0, 100, D3DLOCK_DISCARD);
  pooled->unlock();
  device_->begin_scene();
  video.set_to_stage(0);
  managed.set_to_stage(1);
  device_->set_render_state(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
  device_->set_scissor_rect(1, 2, 3, 4);
  device_->end_scene();
  int released = 0;
  device_->set_release_video_mem_callback([&released] { ++released; });

  restart_log();
  device_->d3d_device()->SimulateLostDevice(2);
  // The first present() after the loss only logs and returns; neither the callback nor the pooled
  // buffer's write position is touched until the device can be reset.
  device_->present(nullptr, nullptr, nullptr);
  EXPECT_EQ(log_text(), "[] WARNING: Device lost!\n");
  EXPECT_EQ(pooled->write_position(), 100u);  // not moved while lost
  EXPECT_EQ(released, 0);

  device_->present(nullptr, nullptr, nullptr);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(device_->d3d_device()->TestCooperativeLevel(), D3D_OK);
  // The log is compared as a whole, letter by letter. Default-pool resources must go before
  // Reset(), which fails while they exist, and the states follow it because Reset() returns
  // Direct3D to its defaults.
  EXPECT_EQ(lines_of(log_text()), (std::vector<std::string>{
                                      "[] WARNING: Device lost!",
                                      "[] WARNING: Device lost!",
                                      "[] WARNING: Device cannot reset!",
                                      "[] --- begin Device::restore() ---",
                                      "[] caling Device::free_all_video_mem()...",
                                      "[] caling m_device_p->Reset()...",
                                      "[] caling Device::update_texture_stage_state_vals()...",
                                      "[] caling Device::update_texture_vals()...",
                                      "[] update render states...",
                                      "[] restoring palettes...",
                                      "[] --- end Device::restore() ---",
                                  }));

  // The cached states are sent again; the scissor cache starts over.
  DWORD blend = 0;
  device_->d3d_device()->GetRenderState(D3DRS_SRCBLEND, &blend);
  EXPECT_EQ(blend, static_cast<DWORD>(D3DBLEND_DESTALPHA));
  // The same rectangle as before the loss. If the cache still held it, the call could be taken for
  // unchanged and Direct3D would keep the rectangle that Reset() set.
  device_->set_scissor_rect(1, 2, 3, 4);
  RECT scissor;
  device_->d3d_device()->GetScissorRect(&scissor);
  EXPECT_EQ(scissor, (RECT{1, 2, 3, 4}));

  // Textures were unbound; the managed one kept its copy, the default-pool
  // one and the pooled buffer get theirs again at their next use.
  EXPECT_EQ(device_->texture_val(0), nullptr);
  EXPECT_EQ(managed.video_copy(), managed_copy);
  EXPECT_EQ(video.video_copy(), nullptr);
  EXPECT_TRUE(video.dirty());
  EXPECT_EQ(pooled->d3d_buffer(), nullptr);
  // Binding is what gives the texture its new video copy and clears the dirty flag, so no separate
  // step is needed after a restore.
  video.set_to_stage(0);
  ASSERT_NE(video.video_copy(), nullptr);
  EXPECT_FALSE(video.dirty());
  EXPECT_EQ(device_->texture_val(0), video.video_copy());
  pooled->lock(0, 100, D3DLOCK_DISCARD);
  EXPECT_NE(pooled->d3d_buffer(), nullptr);
  pooled->unlock();
}

TEST_F(DeviceTest, RestoringAStillLostDeviceWritesOnlyItsFirstLine) {
  device_->d3d_device()->SimulateLostDevice(5);
  restart_log();
  // Called directly while the device is still lost: it stops before Device::free_all_video_mem(),
  // so nothing is released for a reset that cannot happen yet.
  device_->restore();
  EXPECT_EQ(log_text(), "[] --- begin Device::restore() ---\n");
}

TEST_F(DeviceTest, AMixedDeviceSwitchesToSoftwareProcessingForNewerShaders) {
  IDirect3DDevice9* d3d = device_->d3d_device();
  ASSERT_EQ(device_->device_kind(), kind_mixed_vp);
  EXPECT_EQ(device_->vertex_shader_version(), D3DVS_VERSION(0, 0));
  device_->begin_scene();
  // The version argument decides, so a null shader is enough. Switching the vertex processing mode
  // sends the 103 cached render states again; the same version a second time switches nothing.
  device_->set_vertex_shader(nullptr, D3DVS_VERSION(1, 1));
  EXPECT_EQ(d3d->GetSoftwareVertexProcessing(), TRUE);
  EXPECT_EQ(device_->counters().render_states, 103u);  // the states were sent again
  device_->set_vertex_shader(nullptr, D3DVS_VERSION(1, 1));
  EXPECT_EQ(device_->counters().render_states, 103u);
  device_->end_scene();
  // Giving up video memory drops the shader and its requirement.
  device_->free_all_video_mem();
  EXPECT_EQ(d3d->GetSoftwareVertexProcessing(), FALSE);
}

}  // namespace
}  // namespace nurax::g::d3d::test
