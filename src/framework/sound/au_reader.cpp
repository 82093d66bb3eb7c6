/*
 * Decodes a .snd file in one pass. The header's big-endian words are read in file order and
 * checked, then the samples are read whole into memory, and only then is the sink asked for a
 * buffer, which is filled in place. A file that fails a check is logged through Refuse and never
 * reaches the sink, while a sink that returns null ends the read without a log entry here.
 */
#include "framework/sound/au_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/sound/sound_log.h"

namespace Lark {
namespace {

constexpr std::uint32_t encoding_mu_law = 1;
constexpr std::uint32_t encoding_linear_8 = 2;
constexpr std::uint32_t au_header_size = 24;

// Each byte is widened before its shift, since a first byte of 0x80 or more would reach the sign
// bit of an int. On a short read `value` stays as it was.
bool ReadBigU32(SoundByteSource& file, std::uint32_t& value) {
  std::uint8_t b[4];
  if (file.Read(b, 4) != 4) return false;
  value = (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
          (static_cast<std::uint32_t>(b[2]) << 8) | static_cast<std::uint32_t>(b[3]);
  return true;
}

bool Refuse(const std::string& name, const char* why) {
  sound_warning_log.message() << "not a usable AU file: " << name << " (" << why << ")";
  return false;
}

}  // namespace

std::int16_t MuLawSample(std::uint8_t byte) {
  // Bit 7 holds the sign and is forced on to find the magnitude, so 0x00 and 0x80 share 7904 and
  // give -31616 and 31616. The step doubles from branch to branch, from 2 up to 256: 0xF0 gives 30
  // and 0xEF gives 32 before the final factor of 4.
  const int q = byte | 0x80;
  int magnitude = 0;
  if (q >= 0xF0) {
    magnitude = (255 - q) * 2;
  } else if (q >= 0xE0) {
    magnitude = (247 - q) * 4;
  } else if (q >= 0xD0) {
    magnitude = (235 - q) * 8;
  } else if (q >= 0xC0) {
    magnitude = (221 - q) * 16;
  } else if (q >= 0xB0) {
    magnitude = (206 - q) * 32;
  } else if (q >= 0xA0) {
    magnitude = 12192 - 64 * q;
  } else if (q >= 0x90) {
    magnitude = 22368 - 128 * q;
  } else {
    magnitude = 40672 - 256 * q;
  }
  const int sign = byte >= 0x80 ? 1 : -1;
  return static_cast<std::int16_t>(sign * magnitude * 4);
}

bool ReadAuSound(SoundByteSource& file, const PcmSink& sink, const std::string& name) {
  char magic[4];
  if (file.Read(magic, 4) != 4 || std::memcmp(magic, ".snd", 4) != 0) return Refuse(name, "no .snd header");
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::uint32_t encoding = 0;
  std::uint32_t rate = 0;
  std::uint32_t channels = 0;
  if (!ReadBigU32(file, offset) || !ReadBigU32(file, size) || !ReadBigU32(file, encoding) || !ReadBigU32(file, rate) ||
      !ReadBigU32(file, channels)) {
    return Refuse(name, "short header");
  }
  if (encoding != encoding_mu_law && encoding != encoding_linear_8) return Refuse(name, "unsupported encoding");
  if (channels < 1 || channels > 2) return Refuse(name, "unsupported channels");
  SoundFormat format;
  format.channels = static_cast<std::uint16_t>(channels);
  format.rate = rate;
  // The width the sink gets, not the file's: a mu-law byte grows into two.
  format.bits = encoding == encoding_mu_law ? 16 : 8;
  if (!IsPlayableFormat(format)) return Refuse(name, "unsupported rate");
  // The offset and the size stay within the file (an unknown size, all
  // ones, is the rest of it); whole frames only.
  if (offset < au_header_size || offset > file.Size() || !file.Seek(offset)) return Refuse(name, "bad data offset");
  // The check above keeps the offset within the file, so the subtraction can't wrap. In stereo,
  // 101 bytes become 100, as the odd one is half a frame.
  size = std::min(size, file.Size() - offset) / channels * channels;
  if (size == 0) return Refuse(name, "no samples");
  // Mu-law doubles in size, so half the limit keeps `bytes` within max_sound_bytes; linear samples
  // get the same bound.
  if (size > max_sound_bytes / 2) return Refuse(name, "too long");
  std::vector<std::uint8_t> data(size);
  if (file.Read(data.data(), size) != size) return Refuse(name, "samples cut short");
  const std::uint32_t bytes = size * (format.bits / 8u);
  std::uint8_t* pcm = sink(format, bytes);
  if (pcm == nullptr) return false;
  if (encoding == encoding_mu_law) {
    for (std::uint32_t i = 0; i < size; ++i) {
      const auto sample = static_cast<std::uint16_t>(MuLawSample(data[i]));
      pcm[2 * i] = static_cast<std::uint8_t>(sample & 0xFF);
      pcm[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
    }
  } else {
    // The file's samples are signed; the buffer takes unsigned ones.
    for (std::uint32_t i = 0; i < size; ++i) pcm[i] = static_cast<std::uint8_t>(data[i] ^ 0x80);
  }
  return true;
}

}  // namespace Lark
