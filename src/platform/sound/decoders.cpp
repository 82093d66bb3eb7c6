/*
 * Turns sound files held in memory into interleaved float frames or, for WAV, into raw PCM data.
 * Ogg Vorbis goes through vorbisfile and tracker modules through libopenmpt; both sit behind
 * FrameSource, whose read answers fewer frames than asked at the end. The opening functions answer
 * null for bytes they cannot take, so a source that was handed out is ready to read. read_wav
 * walks the file's chunks itself and copies the samples out.
 */
#include "platform/sound/decoders.h"

#include <libopenmpt/libopenmpt.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/sound/mixer.h"
#include "platform/sound/wav_header.h"

namespace nurax::platform {
namespace {

// Ogg Vorbis from memory through vorbisfile's callbacks.
class OggSource : public FrameSource {
 public:
  explicit OggSource(std::string bytes) : bytes_(std::move(bytes)) {}
  ~OggSource() override {
    // After a failed ov_open_callbacks there is nothing left to clear.
    if (open_) ov_clear(&file_);
  }

  bool open() {
    // No close callback, as the bytes belong to this object. vorbisfile keeps the pointer to it,
    // so the object must stay where it is once opened.
    const ov_callbacks callbacks{read_callback, seek_callback, nullptr, tell_callback};
    open_ = ov_open_callbacks(this, &file_, nullptr, 0, callbacks) == 0;
    if (!open_) return false;
    const vorbis_info* info = ov_info(&file_, -1);
    // The stream is already open when its layout is refused here; open_ stays true so that the
    // destructor clears it.
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0) return false;
    rate_ = static_cast<std::uint32_t>(info->rate);
    channels_ = static_cast<std::uint32_t>(info->channels);
    return true;
  }

  std::uint32_t rate() const override { return rate_; }
  std::uint32_t channels() const override { return channels_; }

  std::size_t read(float* out, std::size_t frames) override {
    std::size_t done = 0;
    // ov_read_float may give fewer frames than asked for, so it is called until the request is
    // filled.
    while (done < frames) {
      float** pcm = nullptr;
      int section = 0;
      const long got =
          ov_read_float(&file_, &pcm, static_cast<int>(std::min<std::size_t>(frames - done, 4096)), &section);
      if (got <= 0) break;  // the end, or a damaged page: stop there
      // A stream whose later section changes its layout is not followed.
      const vorbis_info* info = ov_info(&file_, section);
      if (info == nullptr || static_cast<std::uint32_t>(info->channels) != channels_) break;
      for (long i = 0; i < got; ++i) {
        // vorbisfile gives one array per channel, while out is interleaved: in stereo with done 2,
        // i 1 and c 1 the index is (2 + 1) * 2 + 1 = 7.
        for (std::uint32_t c = 0; c < channels_; ++c)
          out[(done + static_cast<std::size_t>(i)) * channels_ + c] = pcm[c][i];
      }
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  bool seek(std::uint64_t frame) override { return ov_pcm_seek(&file_, static_cast<ogg_int64_t>(frame)) == 0; }

 private:
  static size_t read_callback(void* data, size_t size, size_t count, void* self) {
    auto* s = static_cast<OggSource*>(self);
    const std::size_t wanted = size * count;
    // position_ never passes the size, which seek_callback sees to, so the difference cannot wrap.
    // At the end n is 0, which vorbisfile takes as the end of the file.
    const std::size_t n = std::min(wanted, s->bytes_.size() - s->position_);
    std::memcpy(data, s->bytes_.data() + s->position_, n);
    s->position_ += n;
    return size == 0 ? 0 : n / size;
  }
  static int seek_callback(void* self, ogg_int64_t offset, int whence) {
    auto* s = static_cast<OggSource*>(self);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->position_);
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(s->bytes_.size());
    const ogg_int64_t target = base + offset;
    // The end itself is allowed, since vorbisfile seeks there to learn the length. A refused seek
    // leaves position_ as it was.
    if (target < 0 || target > static_cast<ogg_int64_t>(s->bytes_.size())) return -1;
    s->position_ = static_cast<std::size_t>(target);
    return 0;
  }
  static long tell_callback(void* self) { return static_cast<long>(static_cast<OggSource*>(self)->position_); }

  std::string bytes_;
  std::size_t position_ = 0;
  OggVorbis_File file_{};
  bool open_ = false;
  std::uint32_t rate_ = 0;
  std::uint32_t channels_ = 0;
};

}  // namespace

std::shared_ptr<PcmData> read_wav(const std::string& bytes) {
  const std::string_view file(bytes);
  if (!is_wav_file_header(file)) return nullptr;
  auto data = std::make_shared<PcmData>();
  bool have_format = false;
  std::size_t at = wav_file_header_bytes;
  while (const auto chunk = wav_chunk_header(file.substr(at))) {
    at += wav_chunk_header_bytes;
    const std::size_t left = file.size() - at;
    if (chunk->id == "data") {
      // The format has to come first, because the size of the data is worked out with its block
      // size.
      if (!have_format) return nullptr;
      const std::uint32_t size = wav_data_bytes(chunk->size, left, data->block_align());
      data->bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(at),
                         file.begin() + static_cast<std::ptrdiff_t>(at + size));
      return data;
    }
    if (chunk->size > left) return nullptr;  // a chunk past the end of the file
    if (chunk->id == "fmt ") {
      const auto format = wav_format(file.substr(at, chunk->size));
      if (!format || format->tag != wav_format_pcm) return nullptr;  // PCM only
      data->channels = format->channels;
      data->rate = format->rate;
      data->bits = format->bits;
      if ((data->channels != 1 && data->channels != 2) || (data->bits != 8 && data->bits != 16) || data->rate == 0) {
        return nullptr;
      }
      have_format = true;
    }
    at += chunk->size + (chunk->size & 1);  // chunks are padded to even sizes
    // An odd last chunk without its pad byte puts at one past the end, where substr would throw.
    if (at > file.size()) break;
  }
  return nullptr;
}

std::unique_ptr<FrameSource> ogg_source(std::string bytes) {
  auto source = std::make_unique<OggSource>(std::move(bytes));
  if (!source->open()) return nullptr;
  return source;
}

std::unique_ptr<ModuleSource> ModuleSource::open(const std::string& bytes) {
  openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr,
                                                              nullptr, nullptr, nullptr, nullptr);
  if (module == nullptr) return nullptr;
  // 0 means no repeats: the module plays once, and read then answers 0 frames.
  openmpt_module_set_repeat_count(module, 0);
  return std::unique_ptr<ModuleSource>(new ModuleSource(module));
}

ModuleSource::~ModuleSource() { openmpt_module_destroy(static_cast<openmpt_module*>(module_)); }

// libopenmpt renders at the rate it is asked for, so modules are made at the output's own.
std::uint32_t ModuleSource::rate() const { return output_rate; }

std::size_t ModuleSource::read(float* out, std::size_t frames) {
  return openmpt_module_read_interleaved_float_stereo(static_cast<openmpt_module*>(module_), output_rate, frames, out);
}

bool ModuleSource::seek(std::uint64_t frame) {
  // libopenmpt seeks by time: at 44.1 kHz, frame 22050 is 0.5 seconds.
  openmpt_module_set_position_seconds(static_cast<openmpt_module*>(module_), static_cast<double>(frame) / output_rate);
  return true;
}

void ModuleSource::set_repeat(bool repeat) {
  // -1 repeats without end, 0 plays once.
  openmpt_module_set_repeat_count(static_cast<openmpt_module*>(module_), repeat ? -1 : 0);
}

bool ModuleSource::set_order(int order, int row) {
  openmpt_module_set_position_order_row(static_cast<openmpt_module*>(module_), order, row);
  return true;
}

}  // namespace nurax::platform
