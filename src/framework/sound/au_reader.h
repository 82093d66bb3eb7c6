// The reader of Sun AU files (".snd": 8-bit mu-law or 8-bit linear) into
// the PCM sink: mu-law becomes 16-bit samples, linear 8-bit unsigned ones.
#pragma once

#include <cstdint>
#include <string>

#include "framework/sound/sound_byte_source.h"
#include "framework/sound/sound_format.h"

namespace Lark {

// The 16-bit sample of a mu-law byte (0xFF gives 0, 0x80 gives 31616).
std::int16_t MuLawSample(std::uint8_t byte);

// True when the file held usable samples and the sink took all of them; a
// file that is no usable AU is logged under `name`.
[[nodiscard]] bool ReadAuSound(SoundByteSource& file, const PcmSink& sink, const std::string& name);

}  // namespace Lark
