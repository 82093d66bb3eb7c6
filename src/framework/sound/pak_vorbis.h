// The file callbacks libvorbisfile reads Ogg Vorbis sounds through: a
// PakFile of the archive or the disk.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Lark {

std::size_t PakVorbisRead(void* destination, std::size_t size, std::size_t count, void* file);
// -1 for no file or an offset past 32 bits.
int PakVorbisSeek(void* file, std::int64_t offset, int origin);
int PakVorbisClose(void* file);
long PakVorbisTell(void* file);

}  // namespace Lark
