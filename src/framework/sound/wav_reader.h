// The reader of WAV files and sound cache files (RIFF WAVE with "fmt ",
// "dep ", "xor " and "data" chunks) into the PCM sink.
#pragma once

#include <functional>
#include <string>

#include "framework/sound/sound_byte_source.h"
#include "framework/sound/sound_format.h"
#include "pak/pak_format.h"

namespace Lark {

// Whether a cache file's source still has the recorded last-write time.
using SourceTimeCheck = std::function<bool(const std::string& sourcePath, const PakFileTime& time)>;

// True when the file held usable PCM and the sink took all of it. A file
// that is no usable WAV is logged under `name`; a cache file whose source
// changed is not (it is simply made again).
[[nodiscard]] bool ReadWavSound(SoundByteSource& file, const PcmSink& sink, const SourceTimeCheck& sourceCheck,
                                const std::string& name);

}  // namespace Lark
