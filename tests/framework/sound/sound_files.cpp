/*
 * Builds complete sound files in memory as byte strings for the tests to load. Tone makes the
 * samples that Ogg encodes, while Au and TwoOrderModule lay out their bytes directly, Au with
 * big-endian header fields from BigU32. The functions share no state, and the results may hold
 * zero bytes, so their length counts, not a terminator.
 */
#include "framework/sound/sound_files.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <ctime>
#include <numbers>

namespace Lark::test {

std::string BigU32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>((value >> 16) & 0xFF),
          static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

std::vector<std::int16_t> Tone(double hertz, std::uint32_t rate, std::uint32_t frames) {
  std::vector<std::int16_t> out(frames);
  for (std::uint32_t i = 0; i < frames; ++i) {
    // The peak of 16384 keeps the cast within 16 bits, and the product is already a double when i
    // enters it, so long tones do not overflow.
    out[i] = static_cast<std::int16_t>(std::lround(16384 * std::sin(2 * std::numbers::pi * hertz * i / rate)));
  }
  return out;
}

std::string Au(std::uint32_t encoding, std::uint32_t rate, std::uint32_t channels, const std::string& data,
               std::uint32_t offset, std::uint32_t size) {
  std::string out = ".snd" + BigU32(offset) + BigU32(size) + BigU32(encoding) + BigU32(rate) + BigU32(channels);
  // Pads the 24-byte header with zeros up to the offset. An offset under 24 would cut the header
  // instead, so tests of such values patch the finished string.
  out.resize(offset, '\0');
  return out + data;
}

std::string Ogg(const std::vector<std::int16_t>& mono, std::uint32_t rate, int channels) {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), 0.4f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  std::string out;
  ogg_page page;
  const auto take = [&](ogg_page& p) {
    out.append(reinterpret_cast<const char*>(p.header), static_cast<std::size_t>(p.header_len));
    out.append(reinterpret_cast<const char*>(p.body), static_cast<std::size_t>(p.body_len));
  };
  ogg_packet header;
  ogg_packet header_comment;
  ogg_packet header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  // The headers must go in this order, and the flush after them ends their page, so that audio
  // starts on a new one.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  while (ogg_stream_flush(&stream, &page) != 0) take(page);
  const auto feed = [&](std::size_t from, std::size_t count) {
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i) {
      for (int c = 0; c < channels; ++c) buffer[c][i] = static_cast<float>(mono[from + i]) / 32768.0f;
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(count));
  };
  for (std::size_t at = 0; at < mono.size(); at += 1024) feed(at, std::min<std::size_t>(1024, mono.size() - at));
  // Zero samples mark the end of the input; without this call the encoder would hold back its last
  // blocks.
  vorbis_analysis_wrote(&dsp, 0);
  ogg_packet packet;
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page) != 0) take(page);
    }
  }
  while (ogg_stream_flush(&stream, &page) != 0) take(page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  // The info goes last because the encoder state refers to it.
  vorbis_info_clear(&info);
  return out;
}

std::string TwoOrderModule() {
  std::string mod(20, '\0');  // title
  for (int s = 0; s < 31; ++s) {
    std::string header(30, '\0');
    if (s == 0) {
      // 32 words are 64 bytes, exactly the sample data appended at the end.
      header[23] = 32;  // length in words (big-endian)
      header[25] = 64;  // volume
      header[29] = 32;  // loop length in words
    } else {
      header[29] = 1;
    }
    mod += header;
  }
  mod += static_cast<char>(2);    // song length
  mod += static_cast<char>(127);  // restart
  std::string orders(128, '\0');
  orders[1] = 1;
  mod += orders;
  mod += "M.K.";
  mod += std::string(64 * 4 * 4, '\0');  // pattern 0: nothing
  std::string pattern(64 * 4 * 4, '\0');
  const int period = 428;  // C-2
  // 428 is 0x1AC, so the cell starts with 0x01 and 0xAC; the low four bits of the sample number
  // fill the top half of byte 2.
  pattern[0] = static_cast<char>(period >> 8);
  pattern[1] = static_cast<char>(period & 0xFF);
  pattern[2] = static_cast<char>(1 << 4);  // sample 1
  mod += pattern;
  for (int i = 0; i < 64; ++i) mod += static_cast<char>(i < 32 ? 100 : -100);
  return mod;
}

}  // namespace Lark::test
