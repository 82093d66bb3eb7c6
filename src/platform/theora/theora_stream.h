// The Theora stream of an Ogg file: its headers, its packets in order, their
// decoding and seeking by keyframe. A Vorbis stream beside it is recognised
// and its pages skipped: the kit plays no sound.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/theora/theora_data_source.h"
#include "platform/theora/yuv_tables.h"

namespace nurax::platform {

class TheoraStream {
 public:
  // Pictures beyond this size are refused: the frame queue holds several.
  static constexpr int max_dimension = 2048;

  // Reads the headers and counts the frames; throws std::runtime_error
  // ("invalid theora stream: ...") when the source holds no usable stream.
  explicit TheoraStream(std::unique_ptr<TheoraDataSource> source);
  ~TheoraStream();
  TheoraStream(const TheoraStream&) = delete;
  TheoraStream& operator=(const TheoraStream&) = delete;

  int width() const { return static_cast<int>(info_.pic_width); }
  int height() const { return static_cast<int>(info_.pic_height); }
  std::uint32_t fps_numerator() const { return info_.fps_numerator; }
  std::uint32_t fps_denominator() const { return info_.fps_denominator; }
  std::int64_t frame_count() const { return frame_count_; }
  double frame_time(std::int64_t frame) const;
  double duration() const { return frame_time(frame_count_); }
  bool has_audio() const { return has_vorbis_; }
  std::string name() const { return source_->GetName(); }

  // The number of the frame decode_next gives next.
  std::int64_t next_frame() const { return next_frame_; }
  // Back to the first frame.
  void rewind();
  // Makes `target` (limited to the frames there are) the next frame: from
  // the keyframe before it, frames are decoded without being converted.
  void seek_to_frame(std::int64_t target);
  // Decodes the next frame and, with `out`, converts its picture into it
  // (width x 4 bytes a row); false at the end of the stream.
  bool decode_next(std::uint8_t* out, YuvWrite write);

 private:
  void read_headers();
  void count_frames();
  bool read_page(ogg_page& page);
  bool read_packet(ogg_packet& packet);
  void release();

  std::unique_ptr<TheoraDataSource> source_;
  ogg_sync_state sync_{};
  ogg_stream_state theora_{};
  th_info info_{};
  th_comment comment_{};
  th_setup_info* setup_ = nullptr;
  th_dec_ctx* decoder_ = nullptr;
  vorbis_info vorbis_info_{};
  vorbis_comment vorbis_comment_{};
  bool has_theora_ = false;
  bool has_vorbis_ = false;
  std::int64_t frame_count_ = 0;
  std::int64_t next_frame_ = 0;
  std::vector<std::int64_t> keyframes_;  // frame numbers, ascending
};

}  // namespace nurax::platform
