// Decoding and converting one 640 x 480 video frame: our VP8 image and our
// Theora kit (decode + YUV to RGB), beside libvpx's and libtheora's own
// decode alone, and our table conversion beside a plain floating-point one
// ("vp8/ours" against "vp8/libvpx", "theora/ours" against "theora/libtheora",
// "yuv_to_rgb/tables" against "yuv_to_rgb/plain").
#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <unistd.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/video/clip_encoder.h"
#include "framework/video/pak_theora_file_data_source.h"
#include "framework/video/vp8_video_image.h"
#include "platform/theora/theora_video_manager.h"
#include "platform/theora/yuv_tables.h"

namespace {

// Times video decoding and colour conversion on a short generated clip. The first benchmark that
// needs a clip has it encoded in both formats, and later ones share the result: our decoders open
// it as a file, while the library decoders read the same encoded bytes from memory. Each decoding
// loop advances one frame per iteration and wraps round at the end, so it can run for any number
// of iterations. The two conversion benchmarks work on a single raw picture and need no clip.
constexpr int width = 640;
constexpr int height = 480;
constexpr int frame_count = 30;
constexpr int fps = 30;

std::vector<nurax::test::YuvPicture> pictures() {
  std::vector<nurax::test::YuvPicture> frames;
  for (int i = 0; i < frame_count; ++i) frames.push_back(nurax::test::busy_picture(width, height, i));
  return frames;
}

// The clips of the run, written once into a folder of the process.
class Clips {
 public:
  // The process id in the folder's name keeps simultaneous runs from overwriting or deleting each
  // other's clips. The folder has to exist before the two writes below.
  Clips() : mFolder(std::filesystem::temp_directory_path() / ("nurax-video-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(mFolder);
    const std::vector<nurax::test::YuvPicture> frames = pictures();
    // The frames are kept in memory as well as written out, because the libvpx case feeds them to
    // the decoder one by one without a container.
    mVp8Frames = nurax::test::encode_vp8(frames, frame_count);
    nurax::test::IvfLayout layout;
    layout.width = width;
    layout.height = height;
    layout.rate = fps * 2;
    Write(Vp8Path(), nurax::test::ivf_file(layout, mVp8Frames));
    nurax::test::OgvLayout ogv;
    // An interval as long as the clip, 30 frames, matches the VP8 encoding and leaves the time per
    // iteration dominated by predicted frames.
    ogv.keyframe_every = frame_count;
    mOgv = nurax::test::ogv_clip(frames, ogv);
    Write(OgvPath(), mOgv);
  }
  ~Clips() {
    // The overload taking an error code doesn't throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  std::string Vp8Path() const { return (mFolder / "clip.ivf").string(); }
  std::string OgvPath() const { return (mFolder / "clip.ogv").string(); }
  const std::vector<std::string>& Vp8Frames() const { return mVp8Frames; }
  const std::string& Ogv() const { return mOgv; }

 private:
  static void Write(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  std::filesystem::path mFolder;
  std::vector<std::string> mVp8Frames;
  std::string mOgv;
};

// Encoding happens on the first call, so callers make that call before their timed loop. The
// object lives until the program exits, and its destructor then removes the folder.
const Clips& clips() {
  static const Clips made;
  return made;
}

void Vp8Ours(benchmark::State& state) {
  Lark::VP8VideoImage image;
  // The time below only grows, so the clip has to loop for a run longer than its 30 frames.
  image.SetPlayMode(Lark::VideoImage::play_loop);
  image.Open(clips().Vp8Path());
  float t = 0;
  for (auto _ : state) {
    // One frame later: one frame decoded and converted.
    t += 1.0f / fps;
    image.SetTime(t);
  }
  benchmark::DoNotOptimize(image.GetBits());
}

void Vp8Libvpx(benchmark::State& state) {
  vpx_codec_ctx_t decoder;
  vpx_codec_dec_init(&decoder, vpx_codec_vp8_dx(), nullptr, 0);
  const std::vector<std::string>& frames = clips().Vp8Frames();
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& frame = frames[next];
    vpx_codec_decode(&decoder, reinterpret_cast<const std::uint8_t*>(frame.data()), static_cast<unsigned>(frame.size()),
                     nullptr, 1);
    // A null iterator starts the search for output afresh, so it is reset for each packet. The
    // frame returned belongs to the decoder and isn't freed here.
    vpx_codec_iter_t iterator = nullptr;
    benchmark::DoNotOptimize(vpx_codec_get_frame(&decoder, &iterator));
    // Goes from 29 back to 0. Restarting anywhere but on a keyframe would predict from the wrong
    // pictures.
    next = (next + 1) % frames.size();  // frame 0 is a keyframe
  }
  vpx_codec_destroy(&decoder);
}

void TheoraOurs(benchmark::State& state) {
  nurax::platform::TheoraVideoManager manager(0);
  nurax::platform::TheoraVideoClip* clip = manager.CreateVideoClip(
      std::make_unique<Lark::PakTheoraFileDataSource>(clips().OgvPath()), nurax::platform::theora_output_opaque, 0);
  if (clip == nullptr) {
    state.SkipWithError("no clip");
    return;
  }
  // Lets the run continue past the clip's last frame.
  clip->SetAutoRestart(true);
  for (auto _ : state) {
    // One step of playback: decode, move the clip's clock on by 1/30 second, then take the frame
    // off if one is due. An iteration with no frame ready pops nothing.
    manager.DecodeOnce();
    clip->Update(1.0f / fps);
    if (clip->GetNextFrame() != nullptr) clip->PopFrame();
  }
}

// The clip's packets in memory, then decoded and read out round and round.
void TheoraLibtheora(benchmark::State& state) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  const std::string& bytes = clips().Ogv();
  // The whole file goes into libogg in one piece, so the page loop below can run to its end
  // without asking for more data.
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), buffer);
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  ogg_stream_state stream;
  // The stream accepts only pages carrying its own serial number, so the clip has to be written
  // with serial 1.
  ogg_stream_init(&stream, 1);
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1) ogg_stream_pagein(&stream, &page);
  th_info info;
  th_comment comment;
  th_setup_info* setup = nullptr;
  th_info_init(&info);
  th_comment_init(&comment);
  std::vector<ogg_packet> packets;
  std::vector<std::vector<unsigned char>> data;
  ogg_packet packet;
  while (ogg_stream_packetout(&stream, &packet) == 1) {
    if (th_packet_isheader(&packet)) {
      // The header packets fill info, comment and setup, which the decoder's allocation needs;
      // they are kept out of the timed list.
      th_decode_headerin(&info, &comment, &setup, &packet);
      continue;
    }
    // The packet's bytes lie in the stream's own buffer, so they are copied; the stored packet
    // still points at the old place until the loop below.
    data.emplace_back(packet.packet, packet.packet + packet.bytes);
    packets.push_back(packet);
  }
  // Each packet now points at its copy, so data must stay alive and unchanged while decoding runs.
  for (std::size_t i = 0; i < packets.size(); ++i) packets[i].packet = data[i].data();
  th_dec_ctx* decoder = th_decode_alloc(&info, setup);
  std::size_t next = 0;
  for (auto _ : state) {
    th_decode_packetin(decoder, &packets[next], nullptr);
    th_ycbcr_buffer planes;
    // Fills planes with pointers into the decoder's buffers; no pixels are copied or converted, so
    // the loop measures decoding alone.
    th_decode_ycbcr_out(decoder, planes);
    benchmark::DoNotOptimize(planes[0].data);
    next = (next + 1) % packets.size();  // packet 0 is a keyframe
  }
  th_decode_free(decoder);
  th_setup_free(setup);
  th_comment_clear(&comment);
  th_info_clear(&info);
  ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
}

// Only pointers and strides are taken over, so the picture has to outlive the result. The strides
// equal the plane widths, as rows follow each other without padding.
nurax::platform::YuvPlanes planes_of(const nurax::test::YuvPicture& picture) {
  nurax::platform::YuvPlanes planes;
  planes.y = picture.y.data();
  planes.u = picture.u.data();
  planes.v = picture.v.data();
  planes.y_stride = picture.width;
  planes.u_stride = planes.v_stride = picture.chroma_width();
  return planes;
}

void YuvTables(benchmark::State& state) {
  const nurax::test::YuvPicture picture = nurax::test::busy_picture(width, height, 0);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width * height * 4));
  for (auto _ : state) {
    nurax::platform::convert_yuv(planes_of(picture), width, height, out.data(), width * 4,
                                 nurax::platform::YuvWrite::opaque_colour);
    benchmark::DoNotOptimize(out.data());
  }
}

// The textbook formula per pixel in floating point, clamped.
void YuvPlain(benchmark::State& state) {
  const nurax::test::YuvPicture picture = nurax::test::busy_picture(width, height, 0);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width * height * 4));
  // Adding 0.5 before the cast rounds to nearest: 99.7 becomes 100.2 and is cut to 100. Clamping
  // comes before the cast because a float outside the byte's range has no defined conversion.
  const auto clamp = [](float value) { return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); };
  for (auto _ : state) {
    std::uint8_t* pixel = out.data();
    for (int row = 0; row < height; ++row) {
      for (int x = 0; x < width; ++x, pixel += 4) {
        // Luma starts at 16, so 16 gives 0 and 235 gives 1.164 * 219 = 254.9, stored as 255.
        const float y = 1.164f * (static_cast<float>(picture.y[static_cast<std::size_t>(row * width + x)]) - 16);
        // Each chroma sample serves a block of 2 x 2 pixels. With 320 samples a row, the pixel at
        // row 3, x 5 reads index 1 * 320 + 2 = 322.
        const auto chroma = static_cast<std::size_t>((row / 2) * picture.chroma_width() + x / 2);
        const float u = static_cast<float>(picture.u[chroma]) - 128;
        const float v = static_cast<float>(picture.v[chroma]) - 128;
        // Bytes are stored blue, green, red, alpha. With u and v at 128 both differences are 0,
        // and all three colours equal the scaled luma.
        pixel[0] = clamp(y + 2.018f * u);
        pixel[1] = clamp(y - 0.391f * u - 0.813f * v);
        pixel[2] = clamp(y + 1.596f * v);
        pixel[3] = 255;
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
}

// A run filtered to the yuv_to_rgb cases never calls clips(), so it encodes nothing and creates no
// folder.
BENCHMARK(Vp8Ours)->Name("vp8/ours");
BENCHMARK(Vp8Libvpx)->Name("vp8/libvpx");
BENCHMARK(TheoraOurs)->Name("theora/ours");
BENCHMARK(TheoraLibtheora)->Name("theora/libtheora");
BENCHMARK(YuvTables)->Name("yuv_to_rgb/tables");
BENCHMARK(YuvPlain)->Name("yuv_to_rgb/plain");

}  // namespace

BENCHMARK_MAIN();
