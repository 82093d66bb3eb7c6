/*
 * Turns the bytes of an Ogg file into Theora pictures: source_ feeds sync_, which yields pages,
 * theora_ joins them into packets, and decoder_ makes pictures of those. The constructor reads the
 * headers, walks the whole file once to number the frames and note the keyframes, then goes back
 * to the start. From there next_frame_ counts the data packets taken, and a seek is made of
 * rewinding, skipping and decoding. Nothing here locks, so calls on one stream must not overlap.
 */
#include "platform/theora/theora_stream.h"

#include <algorithm>
#include <stdexcept>

namespace nurax::platform {

namespace {

constexpr int read_chunk = 4096;

// read_headers clears its local Vorbis stream before calling this, as nothing else frees it once
// this throws.
[[noreturn]] void invalid_stream(const std::string& name, const char* why) {
  throw std::runtime_error("invalid theora stream: " + name + ": " + why);
}

// Theora sets the top bit of the first byte in header packets. An empty packet counts as data, so
// it keeps its frame number.
bool is_header_packet(const ogg_packet& packet) { return packet.bytes > 0 && (packet.packet[0] & 0x80) != 0; }

}  // namespace

TheoraStream::TheoraStream(std::unique_ptr<TheoraDataSource> source) : source_(std::move(source)) {
  ogg_sync_init(&sync_);
  th_info_init(&info_);
  th_comment_init(&comment_);
  vorbis_info_init(&vorbis_info_);
  vorbis_comment_init(&vorbis_comment_);
  try {
    read_headers();
    count_frames();
    rewind();
  } catch (...) {
    // The destructor does not run when the constructor throws. The inits come before the try, so
    // release finds each structure ready to clear.
    release();
    throw;
  }
}

TheoraStream::~TheoraStream() { release(); }

void TheoraStream::release() {
  if (decoder_) th_decode_free(decoder_);
  decoder_ = nullptr;
  if (setup_) th_setup_free(setup_);
  setup_ = nullptr;
  if (has_theora_) ogg_stream_clear(&theora_);
  has_theora_ = false;
  ogg_sync_clear(&sync_);
  th_info_clear(&info_);
  th_comment_clear(&comment_);
  vorbis_comment_clear(&vorbis_comment_);
  vorbis_info_clear(&vorbis_info_);
}

// The product is a double before the division, so nothing is truncated: at 30000/1001 frames a
// second, frame 30 is at 1.001 s.
double TheoraStream::frame_time(std::int64_t frame) const {
  return static_cast<double>(frame) * info_.fps_denominator / info_.fps_numerator;
}

// The page points into sync_'s own buffer and holds only until the next call; ogg_stream_pagein
// copies it, so hand it over before reading on.
bool TheoraStream::read_page(ogg_page& page) {
  for (;;) {
    const int result = ogg_sync_pageout(&sync_, &page);
    if (result == 1) return true;
    if (result < 0) continue;  // bytes skipped to the next page
    char* buffer = ogg_sync_buffer(&sync_, read_chunk);
    if (buffer == nullptr) return false;
    const int got = source_->Read(buffer, read_chunk);
    if (got <= 0) return false;
    ogg_sync_wrote(&sync_, std::min(got, read_chunk));
  }
}

void TheoraStream::read_headers() {
  const std::string source_name = source_->GetName();
  int theora_headers = 0;
  int vorbis_headers = 0;
  ogg_stream_state vorbis{};
  ogg_page page;
  bool have_page = read_page(page);
  // The first pages start the streams; the first packet tells their codec.
  while (have_page && ogg_page_bos(&page)) {
    ogg_stream_state stream;
    ogg_stream_init(&stream, ogg_page_serialno(&page));
    ogg_stream_pagein(&stream, &page);
    ogg_packet packet;
    bool kept = false;
    if (ogg_stream_packetout(&stream, &packet) == 1) {
      if (!has_theora_ && th_decode_headerin(&info_, &comment_, &setup_, &packet) > 0) {
        // The copy takes over the stream's buffers; `kept` stops the clear below from freeing
        // them.
        theora_ = stream;
        has_theora_ = kept = true;
        theora_headers = 1;
      } else if (!has_vorbis_ && vorbis_synthesis_idheader(&packet) == 1 &&
                 vorbis_synthesis_headerin(&vorbis_info_, &vorbis_comment_, &packet) == 0) {
        vorbis = stream;
        has_vorbis_ = kept = true;
        vorbis_headers = 1;
      }
    }
    if (!kept) ogg_stream_clear(&stream);
    have_page = read_page(page);
  }
  if (!has_theora_) {
    if (has_vorbis_) ogg_stream_clear(&vorbis);
    invalid_stream(source_name, "no theora stream");
  }
  // The remaining header packets follow in the next pages.
  for (;;) {
    ogg_packet packet;
    while (theora_headers < 3 && ogg_stream_packetout(&theora_, &packet) == 1) {
      if (th_decode_headerin(&info_, &comment_, &setup_, &packet) <= 0) {
        if (has_vorbis_) ogg_stream_clear(&vorbis);
        invalid_stream(source_name, "bad header packet");
      }
      ++theora_headers;
    }
    while (has_vorbis_ && vorbis_headers < 3 && ogg_stream_packetout(&vorbis, &packet) == 1) {
      if (vorbis_synthesis_headerin(&vorbis_info_, &vorbis_comment_, &packet) != 0) {
        // A damaged sound stream costs the sound only.
        ogg_stream_clear(&vorbis);
        has_vorbis_ = false;
        break;
      }
      ++vorbis_headers;
    }
    if (theora_headers == 3 && (!has_vorbis_ || vorbis_headers == 3)) break;
    // Asked only after the packets were drained, so headers that end on the last page still count.
    if (!have_page) {
      if (has_vorbis_) ogg_stream_clear(&vorbis);
      invalid_stream(source_name, "headers missing");
    }
    // The first round uses the page that ended the loop above. A stream refuses pages with another
    // serial number, so each page can be offered to both.
    ogg_stream_pagein(&theora_, &page);
    if (has_vorbis_) ogg_stream_pagein(&vorbis, &page);
    have_page = read_page(page);
  }
  if (has_vorbis_) ogg_stream_clear(&vorbis);

  // The offset checks keep the picture inside the decoded frame, on which the plane pointers in
  // decode_next rely.
  if (info_.pic_width == 0 || info_.pic_height == 0 || info_.pic_width > max_dimension ||
      info_.pic_height > max_dimension || info_.pic_x + info_.pic_width > info_.frame_width ||
      info_.pic_y + info_.pic_height > info_.frame_height) {
    invalid_stream(source_name, "picture size out of range");
  }
  // frame_time divides by the numerator, and a zero denominator would make every frame last 0 s,
  // by which the clip divides when it seeks.
  if (info_.fps_numerator == 0 || info_.fps_denominator == 0) invalid_stream(source_name, "no frame rate");
  if (info_.pixel_fmt != TH_PF_420 && info_.pixel_fmt != TH_PF_422 && info_.pixel_fmt != TH_PF_444) {
    invalid_stream(source_name, "unknown pixel format");
  }
}

// Reads packets without decoding them and leaves the stream at its end. The numbers go in
// ascending, as the binary search in seek_to_frame needs; the counter is not reset, so this runs
// once per object.
void TheoraStream::count_frames() {
  // Every data packet is one frame (an empty one repeats the last).
  rewind();
  ogg_packet packet;
  while (read_packet(packet)) {
    if (packet.bytes > 0 && th_packet_iskeyframe(&packet) == 1) keyframes_.push_back(frame_count_);
    ++frame_count_;
  }
}

// Buffered bytes and half-read packets must go with the old position. The decoder is replaced
// because it holds reference pictures; setup_ is kept for that. The header packets come by again
// and read_packet skips them.
void TheoraStream::rewind() {
  source_->Seek(0);
  ogg_sync_reset(&sync_);
  ogg_stream_reset(&theora_);
  if (decoder_) th_decode_free(decoder_);
  decoder_ = th_decode_alloc(&info_, setup_);
  if (decoder_ == nullptr) invalid_stream(source_->GetName(), "decoder refused the headers");
  next_frame_ = 0;
}

bool TheoraStream::read_packet(ogg_packet& packet) {
  for (;;) {
    const int result = ogg_stream_packetout(&theora_, &packet);
    if (result == 1) {
      if (is_header_packet(packet)) continue;
      return true;
    }
    if (result < 0) continue;  // a gap in the data: go on with what follows
    ogg_page page;
    if (!read_page(page)) return false;
    // Pages of other streams (the sound) are not wanted.
    ogg_stream_pagein(&theora_, &page);
  }
}

// With keyframes 0, 64 and 128 and target 100, key is 64. From frame 70, frames 70 to 99 are
// decoded; from frame 10 the stream rewinds, passes over 0 to 63 undecoded and decodes 64 to 99.
void TheoraStream::seek_to_frame(std::int64_t target) {
  // The inner max keeps the upper limit at 0 for a stream without frames, as clamp needs limits in
  // order.
  target = std::clamp<std::int64_t>(target, 0, std::max<std::int64_t>(frame_count_ - 1, 0));
  const auto after = std::upper_bound(keyframes_.begin(), keyframes_.end(), target);
  const std::int64_t key = after == keyframes_.begin() ? 0 : *(after - 1);
  // Going on from here is enough when no keyframe lies between.
  if (target < next_frame_ || key > next_frame_) {
    rewind();
    ogg_packet packet;
    while (next_frame_ < key && read_packet(packet)) ++next_frame_;
  }
  while (next_frame_ < target && decode_next(nullptr, YuvWrite::opaque_colour)) {
  }
}

// True means that a packet was taken and next_frame_ moved on, also when no picture was converted.
bool TheoraStream::decode_next(std::uint8_t* out, YuvWrite write) {
  ogg_packet packet;
  if (!read_packet(packet)) return false;
  ++next_frame_;
  // A packet the decoder refuses leaves the previous picture.
  if (th_decode_packetin(decoder_, &packet, nullptr) < 0 || out == nullptr) return true;
  // An empty packet gives the positive TH_DUPFRAME, so it gets here and the last picture is
  // converted again.
  th_ycbcr_buffer planes;
  if (th_decode_ycbcr_out(decoder_, planes) != 0) return true;
  YuvPlanes source;
  // 4:2:0 halves the chroma planes both ways, 4:2:2 only across. A picture at x 16, y 8 in 4:2:0
  // starts at column 8, row 4 of the chroma planes.
  source.chroma_shift_x = info_.pixel_fmt == TH_PF_444 ? 0 : 1;
  source.chroma_shift_y = info_.pixel_fmt == TH_PF_420 ? 1 : 0;
  const auto x = static_cast<std::ptrdiff_t>(info_.pic_x);
  const auto y = static_cast<std::ptrdiff_t>(info_.pic_y);
  source.y_stride = planes[0].stride;
  source.u_stride = planes[1].stride;
  source.v_stride = planes[2].stride;
  source.y = planes[0].data + y * source.y_stride + x;
  source.u = planes[1].data + (y >> source.chroma_shift_y) * source.u_stride + (x >> source.chroma_shift_x);
  source.v = planes[2].data + (y >> source.chroma_shift_y) * source.v_stride + (x >> source.chroma_shift_x);
  convert_yuv(source, width(), height(), out, static_cast<std::ptrdiff_t>(width()) * 4, write);
  return true;
}

}  // namespace nurax::platform
