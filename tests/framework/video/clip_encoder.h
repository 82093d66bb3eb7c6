// Test clips made on the spot: pictures in YUV 4:2:0 encoded to VP8 in an
// IVF file (libvpx) or to Theora in an Ogg file (libtheora's encoder, with
// an optional Vorbis stream beside it).
#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nurax::test {

// One picture: full-size luma, half-size chroma.
struct YuvPicture {
  int width = 0;
  int height = 0;
  // Rows are packed without padding: y holds width * height bytes, u and v chroma_width() *
  // chroma_height() each.
  std::vector<std::uint8_t> y, u, v;

  // Odd sizes round up, so a picture 5 pixels wide has 3 chroma columns and its last column keeps
  // a sample.
  int chroma_width() const { return (width + 1) / 2; }
  int chroma_height() const { return (height + 1) / 2; }
};

inline YuvPicture flat_picture(int width, int height, std::uint8_t y, std::uint8_t u = 128, std::uint8_t v = 128) {
  YuvPicture picture{width, height, {}, {}, {}};
  picture.y.assign(static_cast<std::size_t>(width * height), y);
  const auto chroma = static_cast<std::size_t>(picture.chroma_width() * picture.chroma_height());
  picture.u.assign(chroma, u);
  picture.v.assign(chroma, v);
  return picture;
}

// Something a codec has to work at: gradients moving with the frame number.
inline YuvPicture busy_picture(int width, int height, int frame) {
  YuvPicture picture = flat_picture(width, height, 0);
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < width; ++x) {
      const int value = (x * 3 + row * 2 + frame * 5 + ((x * row) >> 5)) & 0xFF;
      // Squeezes 0..255 into the video range for luma: 0 gives 16, 128 gives 125 and 255 gives
      // 235.
      picture.y[static_cast<std::size_t>(row * width + x)] = static_cast<std::uint8_t>(16 + value * 219 / 255);
    }
  }
  for (int row = 0; row < picture.chroma_height(); ++row) {
    for (int x = 0; x < picture.chroma_width(); ++x) {
      const auto at = static_cast<std::size_t>(row * picture.chroma_width() + x);
      // The mask keeps both chroma planes within 64..191, wrapping as the frame number grows.
      picture.u[at] = static_cast<std::uint8_t>(64 + ((x + frame) & 127));
      picture.v[at] = static_cast<std::uint8_t>(64 + ((row * 2 + frame) & 127));
    }
  }
  return picture;
}

// Low byte first whatever the host's byte order: 0x1234 is written as 34 12.
inline void put_u16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void put_u32(std::string& out, std::uint32_t value) {
  put_u16(out, value & 0xFFFF);
  put_u16(out, value >> 16);
}

// The VP8 data of each picture, every frame a keyframe every `keyframe_every`.
inline std::vector<std::string> encode_vp8(const std::vector<YuvPicture>& pictures, int keyframe_every = 30) {
  if (pictures.empty()) return {};
  // The first picture sets the size for the whole clip; the copy loops below rely on the others
  // having the same one.
  const int width = pictures.front().width;
  const int height = pictures.front().height;
  vpx_codec_enc_cfg_t config;
  if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK) {
    throw std::runtime_error("no VP8 encoder configuration");
  }
  config.g_w = static_cast<unsigned>(width);
  config.g_h = static_cast<unsigned>(height);
  // One tick is a thirtieth of a second and each picture lasts one tick. The playback rate of a
  // file is set apart from this, in the IVF header.
  config.g_timebase.num = 1;
  config.g_timebase.den = 30;
  // Without look-ahead the encoder holds no pictures back, so the drain after each picture finds
  // its frame.
  config.g_lag_in_frames = 0;
  // Constant quality with a quantizer between 0 and 4 keeps the decoded pictures close to the
  // source. The level set after the codec is opened has to lie within these bounds.
  config.rc_end_usage = VPX_Q;
  config.rc_min_quantizer = 0;
  config.rc_max_quantizer = 4;
  config.kf_max_dist = static_cast<unsigned>(keyframe_every);
  vpx_codec_ctx_t codec;
  if (vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK) {
    throw std::runtime_error("no VP8 encoder");
  }
  vpx_codec_control(&codec, VP8E_SET_CQ_LEVEL, 0);
  std::vector<std::string> frames;
  vpx_image_t image;
  vpx_img_alloc(&image, VPX_IMG_FMT_I420, static_cast<unsigned>(width), static_cast<unsigned>(height), 1);
  const auto drain = [&] {
    // A null iterator starts a new pass over the packets of the latest encode call. Their bytes
    // belong to the codec and last only until the next call, hence the copy into a string.
    vpx_codec_iter_t iterator = nullptr;
    while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&codec, &iterator)) {
      if (packet->kind != VPX_CODEC_CX_FRAME_PKT) continue;
      frames.emplace_back(static_cast<const char*>(packet->data.frame.buf), packet->data.frame.sz);
    }
  };
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const YuvPicture& picture = pictures[i];
    for (int row = 0; row < height; ++row) {
      // Copied row by row because the image's stride may be larger than the picture's width.
      std::copy_n(picture.y.data() + row * width, width, image.planes[VPX_PLANE_Y] + row * image.stride[VPX_PLANE_Y]);
    }
    for (int row = 0; row < picture.chroma_height(); ++row) {
      const int cw = picture.chroma_width();
      std::copy_n(picture.u.data() + row * cw, cw, image.planes[VPX_PLANE_U] + row * image.stride[VPX_PLANE_U]);
      std::copy_n(picture.v.data() + row * cw, cw, image.planes[VPX_PLANE_V] + row * image.stride[VPX_PLANE_V]);
    }
    // Forces keyframes at fixed places: with 30, pictures 0, 30, 60 and so on. As the divisor,
    // keyframe_every must be above zero.
    const vpx_enc_frame_flags_t flags = i % static_cast<std::size_t>(keyframe_every) == 0 ? VPX_EFLAG_FORCE_KF : 0;
    if (vpx_codec_encode(&codec, &image, static_cast<vpx_codec_pts_t>(i), 1, flags, VPX_DL_GOOD_QUALITY) !=
        VPX_CODEC_OK) {
      throw std::runtime_error("VP8 encoding failed");
    }
    drain();
  }
  // A null image tells the encoder that the input has ended, and the drain after it collects
  // whatever is still pending.
  vpx_codec_encode(&codec, nullptr, -1, 1, 0, VPX_DL_GOOD_QUALITY);
  drain();
  vpx_img_free(&image);
  vpx_codec_destroy(&codec);
  return frames;
}

// The header fields of an IVF file and the time stamps of its frames.
struct IvfLayout {
  int width = 0;
  int height = 0;
  std::uint32_t rate = 60;  // frames at rate / 2 per second with scale 1
  std::uint32_t scale = 1;
  // Set it to write a count that differs from the frames really present.
  std::optional<std::uint32_t> frame_count;  // default: the number of frames
  std::uint16_t version = 0;
  // A list shorter than the frames is completed with frame indices: {5} with three frames gives 5,
  // 1, 2.
  std::vector<std::uint64_t> stamps;  // default: 0, 1, 2...
};

inline std::string ivf_file(const IvfLayout& layout, const std::vector<std::string>& frames) {
  std::string out = "DKIF";
  put_u16(out, layout.version);
  // The header's own length: 4 + 2 + 2 + 4 + 2 + 2 and four 32-bit fields make 32 bytes. Adding a
  // field would break this number.
  put_u16(out, 32);
  out += "VP80";
  put_u16(out, static_cast<std::uint32_t>(layout.width));
  put_u16(out, static_cast<std::uint32_t>(layout.height));
  put_u32(out, layout.rate);
  put_u32(out, layout.scale);
  put_u32(out, layout.frame_count.value_or(static_cast<std::uint32_t>(frames.size())));
  put_u32(out, 0);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Each frame is preceded by 12 bytes: its size, then a 64-bit stamp written as two halves, the
    // low one first.
    put_u32(out, static_cast<std::uint32_t>(frames[i].size()));
    const std::uint64_t stamp = i < layout.stamps.size() ? layout.stamps[i] : i;
    put_u32(out, static_cast<std::uint32_t>(stamp));
    put_u32(out, static_cast<std::uint32_t>(stamp >> 32));
    out += frames[i];
  }
  return out;
}

// A VP8 clip at `fps` frames a second (rate 2 x fps, scale 1).
inline std::string vp8_clip(const std::vector<YuvPicture>& pictures, std::uint32_t fps) {
  // The size comes from the first picture, so the list must not be empty.
  IvfLayout layout;
  layout.width = pictures.front().width;
  layout.height = pictures.front().height;
  layout.rate = fps * 2;
  return ivf_file(layout, encode_vp8(pictures));
}

namespace detail {

// The page only points into memory held by the stream, so header and body are copied out before
// the next page is asked for.
inline void append_page(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

// Forces out everything queued, even as a page that is not full. This is what ends a page at a
// chosen packet.
inline void flush_pages(std::string& out, ogg_stream_state& stream) {
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) append_page(out, page);
}

// Takes only the pages libogg considers full enough; the remaining packets stay queued until a
// later call or a flush.
inline void ready_pages(std::string& out, ogg_stream_state& stream) {
  ogg_page page;
  while (ogg_stream_pageout(&stream, &page) != 0) append_page(out, page);
}

}  // namespace detail

struct OgvLayout {
  std::uint32_t fps_numerator = 30;
  std::uint32_t fps_denominator = 1;
  int keyframe_every = 64;
  bool with_audio = false;  // a short silent Vorbis stream beside the video
};

inline std::string ogv_clip(const std::vector<YuvPicture>& pictures, const OgvLayout& layout = {}) {
  const int width = pictures.front().width;
  const int height = pictures.front().height;
  th_info info;
  th_info_init(&info);
  // Theora codes frames in multiples of 16, so the size is rounded up: 50 becomes 64 and 64 stays
  // 64. The true size goes into pic_width and pic_height, which tell a decoder what to show.
  info.frame_width = static_cast<ogg_uint32_t>((width + 15) & ~15);
  info.frame_height = static_cast<ogg_uint32_t>((height + 15) & ~15);
  info.pic_width = static_cast<ogg_uint32_t>(width);
  info.pic_height = static_cast<ogg_uint32_t>(height);
  info.pic_x = 0;
  info.pic_y = 0;
  info.fps_numerator = layout.fps_numerator;
  info.fps_denominator = layout.fps_denominator;
  info.pixel_fmt = TH_PF_420;
  info.colorspace = TH_CS_UNSPECIFIED;
  // With no target bitrate the encoder works by quality, and 63 is the top of its scale.
  info.quality = 63;
  info.target_bitrate = 0;
  th_enc_ctx* encoder = th_encode_alloc(&info);
  // Cleared before the check so that it is released on failure as well; the encoder keeps its own
  // copy.
  th_info_clear(&info);
  if (!encoder) throw std::runtime_error("no Theora encoder");
  ogg_uint32_t keyframes = static_cast<ogg_uint32_t>(layout.keyframe_every);
  th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &keyframes, sizeof(keyframes));

  std::string out;
  ogg_stream_state video;
  // The serial number tells the streams apart in the file, so the audio stream takes a different
  // one, 2.
  ogg_stream_init(&video, 1);
  th_comment comment;
  th_comment_init(&comment);
  ogg_packet packet;
  bool first = true;
  // Each call yields one header packet until none is left. libogg copies the packet's data, so one
  // variable serves for all.
  while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
    ogg_stream_packetin(&video, &packet);
    // The identifying header alone on the first page.
    if (first) detail::flush_pages(out, video);
    first = false;
  }
  th_comment_clear(&comment);

  ogg_stream_state audio;
  vorbis_info vorbis;
  vorbis_comment vorbis_tags;
  vorbis_dsp_state dsp;
  vorbis_block block;
  // Set up before the rest of the video headers is written, because Ogg wants the first page of
  // every stream ahead of any other page. These variables are initialised only here, so each later
  // use sits behind the same flag.
  if (layout.with_audio) {
    ogg_stream_init(&audio, 2);
    vorbis_info_init(&vorbis);
    vorbis_encode_init_vbr(&vorbis, 1, 22050, 0.1f);
    vorbis_comment_init(&vorbis_tags);
    vorbis_analysis_init(&dsp, &vorbis);
    vorbis_block_init(&dsp, &block);
    ogg_packet id, tags, books;
    vorbis_analysis_headerout(&dsp, &vorbis_tags, &id, &tags, &books);
    ogg_stream_packetin(&audio, &id);
    detail::flush_pages(out, audio);
    ogg_stream_packetin(&audio, &tags);
    ogg_stream_packetin(&audio, &books);
  }
  // Flushing the remaining headers of both streams lets the picture data start on a fresh page.
  detail::flush_pages(out, video);
  if (layout.with_audio) detail::flush_pages(out, audio);

  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const YuvPicture& picture = pictures[i];
    th_ycbcr_buffer planes;
    const int frame_width = (width + 15) & ~15;
    const int frame_height = (height + 15) & ~15;
    // The padding beyond the picture stays black: luma 16, chroma 128. Frame sides are multiples
    // of 16, so the chroma size divides evenly.
    std::vector<std::uint8_t> y(static_cast<std::size_t>(frame_width * frame_height), 16);
    std::vector<std::uint8_t> u(static_cast<std::size_t>(frame_width * frame_height / 4), 128);
    std::vector<std::uint8_t> v(u);
    for (int row = 0; row < height; ++row) {
      std::copy_n(picture.y.data() + row * width, width, y.data() + row * frame_width);
    }
    for (int row = 0; row < picture.chroma_height(); ++row) {
      std::copy_n(picture.u.data() + row * picture.chroma_width(), picture.chroma_width(),
                  u.data() + row * frame_width / 2);
      std::copy_n(picture.v.data() + row * picture.chroma_width(), picture.chroma_width(),
                  v.data() + row * frame_width / 2);
    }
    planes[0] = {frame_width, frame_height, frame_width, y.data()};
    planes[1] = {frame_width / 2, frame_height / 2, frame_width / 2, u.data()};
    planes[2] = {frame_width / 2, frame_height / 2, frame_width / 2, v.data()};
    if (th_encode_ycbcr_in(encoder, planes) != 0) throw std::runtime_error("Theora encoding failed");
    // Set for the final picture alone; it makes the encoder mark its last packet as the end of the
    // stream.
    const int last = i + 1 == pictures.size() ? 1 : 0;
    while (th_encode_packetout(encoder, last, &packet) > 0) ogg_stream_packetin(&video, &packet);
    detail::ready_pages(out, video);
  }
  detail::flush_pages(out, video);
  th_encode_free(encoder);
  ogg_stream_clear(&video);

  if (layout.with_audio) {
    // A tenth of a second of silence after the pictures: the reader skips it.
    float** buffer = vorbis_analysis_buffer(&dsp, 2205);
    std::fill_n(buffer[0], 2205, 0.0f);
    vorbis_analysis_wrote(&dsp, 2205);
    // Writing zero samples declares the end of the audio; without it the last blocks would not
    // come out and the stream would lack its end mark.
    vorbis_analysis_wrote(&dsp, 0);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // No packet is taken here, since the block goes through the bitrate manager, which hands out
      // the packets below.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) ogg_stream_packetin(&audio, &packet);
    }
    detail::flush_pages(out, audio);
    // Released in reverse order of setup: the block depends on the analysis state, and that state
    // on the info.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&vorbis_tags);
    vorbis_info_clear(&vorbis);
    ogg_stream_clear(&audio);
  }
  return out;
}

}  // namespace nurax::test
