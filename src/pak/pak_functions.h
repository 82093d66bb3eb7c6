// The pak-aware file functions that reading code calls in place of the C
// library's: they go through the registered archive when there is one and
// straight to the disk otherwise.
#pragma once

#include <cstdint>
#include <cstdio>

#include "pak/pak_file.h"
#include "pak/pak_interface.h"

namespace Lark {

// The process's archive, or null when none is registered.
PakInterface* GetPakInterface();
// The archive's constructor and destructor call these: the first archive
// created becomes the process's one, and a deleted one is forgotten.
void RegisterPakInterface(PakInterface* pak);
void UnregisterPakInterface(PakInterface* pak);

PakFile* PakFOpen(const char* name, const char* mode);
int PakFClose(PakFile* file);
int PakFSeek(PakFile* file, std::int32_t offset, int origin);
std::int32_t PakFTell(PakFile* file);
std::int32_t PakFRead(void* destination, std::int32_t element_size, std::int32_t count, PakFile* file);
int PakFGetC(PakFile* file);
int PakFGetWC(PakFile* file);
int PakUnGetC(int c, PakFile* file);
char* PakFGetS(char* buffer, std::int32_t size, PakFile* file);
int PakFEof(PakFile* file);
bool PakFileExists(const char* name);
PakSearch* PakFindFirstFile(const char* pattern, PakFindData* data);
bool PakFindNextFile(PakSearch* search, PakFindData* data);
bool PakFindClose(PakSearch* search);

}  // namespace Lark
