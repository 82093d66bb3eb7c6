/*
 * Chooses, call by call, between the registered archive and the disk. Opening, closing, existence
 * tests and searches ask GetPakInterface first and use the disk code when the slot is empty, while
 * reads and seeks go straight to the PakFile. The slot is one atomic pointer that an archive's
 * constructor fills and its destructor clears.
 */
#include "pak/pak_functions.h"

#include <atomic>

#include "platform/file_system.h"

namespace Lark {

namespace {

// Filled once during start-up, before other threads read files.
std::atomic<PakInterface*> registered_pak{nullptr};

}  // namespace

PakInterface* GetPakInterface() { return registered_pak.load(std::memory_order_acquire); }

void RegisterPakInterface(PakInterface* pak) {
  // The exchange succeeds only while the slot is null, so a second archive created during the
  // first one's life stays unregistered.
  PakInterface* none = nullptr;
  registered_pak.compare_exchange_strong(none, pak, std::memory_order_acq_rel);
}

void UnregisterPakInterface(PakInterface* pak) {
  // Deleting an archive that never got the slot leaves the registered one in place. When the
  // registered one goes, no other archive moves up: the slot stays null until another is
  // constructed.
  PakInterface* expected = pak;
  registered_pak.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

PakFile* PakFOpen(const char* name, const char* mode) {
  if (PakInterface* pak = GetPakInterface()) return pak->FOpen(name, mode);
  return PakFile::OpenOnDisk(name, mode);
}

int PakFClose(PakFile* file) {
  if (PakInterface* pak = GetPakInterface()) return pak->FClose(file);
  if (file == nullptr) return pak_eof;
  // The object is deleted whatever CloseFile returns, so the pointer is dead even after a failed
  // close.
  const int result = file->CloseFile();
  delete file;
  return result;
}

// A file keeps its kind whether or not an archive is registered, so every
// read goes to the file itself; the archive's operations do the same.
int PakFSeek(PakFile* file, std::int32_t offset, int origin) { return file->Seek(offset, origin); }
std::int32_t PakFTell(PakFile* file) { return file->Tell(); }
std::int32_t PakFRead(void* destination, std::int32_t element_size, std::int32_t count, PakFile* file) {
  return file->Read(destination, element_size, count);
}
int PakFGetC(PakFile* file) { return file->GetC(); }
int PakFGetWC(PakFile* file) { return file->GetWC(); }
int PakUnGetC(int c, PakFile* file) { return file->UnGetC(c); }
char* PakFGetS(char* buffer, std::int32_t size, PakFile* file) { return file->GetS(buffer, size); }
int PakFEof(PakFile* file) { return file->Eof(); }

bool PakFileExists(const char* name) {
  if (PakInterface* pak = GetPakInterface()) return pak->FileExists(name);
  return name != nullptr && nurax::platform::path_status(nurax::platform::host_path(name)).exists;
}

PakSearch* PakFindFirstFile(const char* pattern, PakFindData* data) {
  if (PakInterface* pak = GetPakInterface()) return pak->FindFirstFile(pattern, data);
  return PakInterface::FindFirstOnDisk(pattern, data);
}

bool PakFindNextFile(PakSearch* search, PakFindData* data) {
  // A search may outlive the archive it began in; FindNextOnDisk then starts the disk's part
  // itself.
  if (PakInterface* pak = GetPakInterface()) return pak->FindNextFile(search, data);
  return PakInterface::FindNextOnDisk(search, data);
}

bool PakFindClose(PakSearch* search) {
  if (PakInterface* pak = GetPakInterface()) return pak->FindClose(search);
  delete search;
  return true;
}

}  // namespace Lark
