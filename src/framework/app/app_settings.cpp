// The registry settings of LarkAppBase and the registry access that demos
// record and replay.
#include <cstring>

#include "foundation/files/save_notice.h"
#include "framework/app/lark_app_base.h"
#include "framework/app/string_conversion.h"
#include "platform/file_system.h"
#include "platform/registry/registry_store.h"

namespace Lark {

using namespace nurax::platform;

namespace {
// Stored values pass as raw bytes through WriteRegistryValue and ReadRegistryValue, which the
// typed helpers and the two bulk functions ReadFromRegistry and WriteToRegistry build on. While a
// demo plays, that pair answers from the demo and leaves the registry alone; while one is
// recorded, it does the real access and hands the outcome to the demo. Answers are taken without
// naming a value, so playback must make the same accesses in the same order as the recording. The
// demo jump time bypasses the pair and is neither recorded nor replayed. With an empty mRegKey
// nothing is read or written.
constexpr const char* demo_jump_time_value = "DemoJumpTime";

// The settings file joins the saves the player is told of when it cannot
// be written.
void NoteSettingsNotWritten() {
  // The error comes from the store, not from the call that failed, so this belongs after the
  // failed write.
  RegistryStore& store = registry_store();
  static_cast<void>(
      nurax::save_notice().note(host_path(store.file_path()), store.last_write_error(), nurax::SavedData::settings));
}
}  // namespace

// Splits at the last backslash of the name: with mRegKey "Game\" and name "Sub\Value" the result
// is "SOFTWARE\Game\Sub" and valueName becomes "Value". One trailing separator of mRegKey is
// dropped so that the path has no doubled one.
std::string LarkAppBase::RegistryKeyPath(const std::string& name, std::string& valueName) const {
  std::string key = mRegKey;
  if (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.pop_back();
  key = "SOFTWARE\\" + key;
  const std::size_t slash = name.rfind('\\');
  if (slash == std::string::npos) {
    valueName = name;
  } else {
    key += '\\' + name.substr(0, slash);
    valueName = name.substr(slash + 1);
  }
  return key;
}

bool LarkAppBase::WriteRegistryValue(const std::string& name, std::uint32_t type, const std::uint8_t* data,
                                     std::uint32_t length) {
  if (mRegKey.empty()) return false;
  if (IsPlayingDemo()) {
    // The recorded run's answer; nothing is written.
    if (mDemoEndedByClose) return true;
    return mDemo->TakeRegistryWrite();
  }
  std::string valueName;
  const std::string key = RegistryKeyPath(name, valueName);
  HKEY handle = nullptr;
  // The key is created only when it cannot be opened, as on the first write.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_WRITE, &handle) != ERROR_SUCCESS &&
      RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, "Key", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &handle, nullptr) != ERROR_SUCCESS) {
    NoteSettingsNotWritten();
    // A failure is recorded too; without it playback would take the next write's answer for this
    // one.
    if (IsRecordingDemo()) mDemo->RecordRegistryWrite(false);
    return false;
  }
  // A value the store could not keep is a failed write.
  const bool written = RegSetValueExA(handle, valueName.c_str(), 0, type, data, length) == ERROR_SUCCESS;
  RegCloseKey(handle);
  if (!written) NoteSettingsNotWritten();
  if (IsRecordingDemo()) mDemo->RecordRegistryWrite(written);
  return written;
}

// The length leaves out the terminating null, so a reader must go by the stored length.
bool LarkAppBase::WriteRegistryString(const std::string& name, const std::string& value) {
  return WriteRegistryValue(name, REG_SZ, reinterpret_cast<const std::uint8_t*>(value.data()),
                            static_cast<std::uint32_t>(value.size()));
}

// On entry *length is the capacity of data in bytes, on success the number of bytes read. A
// replayed read that fails leaves type, data and length untouched.
bool LarkAppBase::ReadRegistryValue(const std::string& name, std::uint32_t* type, std::uint8_t* data,
                                    std::uint32_t* length, HKEY root) {
  if (mRegKey.empty() || type == nullptr || length == nullptr) return false;
  if (IsPlayingDemo()) {
    if (mDemoEndedByClose) return false;
    // The answer is taken before it is checked, so a refused one is still used up and later reads
    // stay in step. Eight recorded bytes for a 4-byte buffer, for example, make this read fail.
    const RecordedRegistryRead recorded = mDemo->TakeRegistryRead();
    // A damaged or foreign demo must not write past the caller's buffer.
    if (!recorded.mSuccess || recorded.mData.size() > *length || (data == nullptr && !recorded.mData.empty())) {
      return false;
    }
    *type = recorded.mType;
    *length = static_cast<std::uint32_t>(recorded.mData.size());
    if (!recorded.mData.empty()) std::memcpy(data, recorded.mData.data(), recorded.mData.size());
    return true;
  }
  std::string valueName;
  const std::string key = RegistryKeyPath(name, valueName);
  HKEY handle = nullptr;
  const bool opened = RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) == ERROR_SUCCESS;
  const bool read = opened && RegQueryValueExA(handle, valueName.c_str(), nullptr, type, data, length) == ERROR_SUCCESS;
  if (opened) RegCloseKey(handle);
  // After a failed read *length may still be the buffer's capacity, so 0 is recorded. *type is
  // passed on even then, which is why callers must initialize it.
  if (IsRecordingDemo()) mDemo->RecordRegistryRead(read, *type, data, read ? *length : 0);
  return read;
}

// Calls apply at most once and before returning, so it may capture the caller's locals by
// reference.
void LarkAppBase::ReadRegistryDword(const char* name, const std::function<void(std::int32_t)>& apply) {
  std::uint32_t type = 0;
  std::uint8_t bytes[4] = {};
  std::uint32_t length = sizeof bytes;
  // A missing value, or one of another type, leaves the setting as it is.
  if (!ReadRegistryValue(name, &type, bytes, &length) || type != REG_DWORD || length != sizeof bytes) return;
  std::int32_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  apply(value);
}

void LarkAppBase::WriteRegistryDword(const char* name, std::int32_t value) {
  std::uint8_t bytes[4];
  // The bits are copied unchanged, so a negative number survives the round trip through the
  // unsigned registry type: -1 is stored as 0xFFFFFFFF and read back as -1.
  std::memcpy(bytes, &value, sizeof bytes);
  WriteRegistryValue(name, REG_DWORD, bytes, sizeof bytes);
}

// Returns an empty string for a missing value, one that is not REG_SZ, or one larger than the
// buffer.
std::string LarkAppBase::ReadDemoJumpTime() {
  if (mRegKey.empty()) return {};
  std::string valueName;
  const std::string key = RegistryKeyPath(demo_jump_time_value, valueName);
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return {};
  std::uint8_t buffer[1000];
  std::uint32_t type = 0;
  std::uint32_t length = sizeof buffer;
  const bool read = RegQueryValueExA(handle, valueName.c_str(), nullptr, &type, buffer, &length) == ERROR_SUCCESS;
  RegCloseKey(handle);
  if (!read || type != REG_SZ) return {};
  std::string text(reinterpret_cast<const char*>(buffer), length);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

void LarkAppBase::WriteDemoJumpTime(const std::string& text) {
  if (mRegKey.empty()) return;
  std::wstring characters = StringToWString(text);
  // The limit counts wide characters, not bytes of the stored text, so the cut comes before the
  // conversion back.
  if (characters.size() > 500) characters.resize(500);
  const std::string stored = WStringToString(characters);
  std::string valueName;
  const std::string key = RegistryKeyPath(demo_jump_time_value, valueName);
  HKEY handle = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, "Key", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &handle, nullptr) != ERROR_SUCCESS) {
    return;
  }
  // A failed write keeps the text typed before.
  RegSetValueExA(handle, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const std::uint8_t*>(stored.data()),
                 static_cast<std::uint32_t>(stored.size()));
  RegCloseKey(handle);
}

void LarkAppBase::ReadFromRegistry() {
  // Set even when there is no key to read.
  mRegistryRead = true;
  if (mRegKey.empty()) return;
  ReadRegistryDword("MusicVolume", [this](std::int32_t v) { mMusicVolume = v / 100.0; });
  ReadRegistryDword("SfxVolume", [this](std::int32_t v) { mSfxVolume = v / 100.0; });
  ReadRegistryDword("Muted", [this](std::int32_t v) { mMuteCount = v; });
  ReadRegistryDword("PreferredX", [this](std::int32_t v) { mPreferredX = v; });
  ReadRegistryDword("PreferredY", [this](std::int32_t v) { mPreferredY = v; });
  ReadRegistryDword("CustomCursors", [this](std::int32_t v) {
    mCustomCursorsEnabled = v != 0;
    ApplyCursor();
  });
  ReadRegistryDword("WaitForVSync", [this](std::int32_t v) { mWaitForVSync = v != 0; });
  // Must be read before the mark is set below, or each run would find its own 1 and take the last
  // one for crashed.
  ReadRegistryDword("InProgress", [this](std::int32_t v) { mLastRunEndedCleanly = v == 0; });
  // Cleared by a clean exit: found set, the last run crashed.
  if (!mScreenSaverMode) WriteRegistryDword("InProgress", 1);
}

void LarkAppBase::WriteToRegistry() {
  // One write of the store for all of them, and none when nothing changed:
  // this runs twice at every exit.
  RegistryBatch batch;
  // Volumes are stored as whole percents, with the fraction cut off: 0.855 is stored as 85 and
  // read back as 0.85.
  WriteRegistryDword("MusicVolume", static_cast<std::int32_t>(mMusicVolume * 100));
  WriteRegistryDword("SfxVolume", static_cast<std::int32_t>(mSfxVolume * 100));
  // Automatic mutes are not kept: counts of 3 and 2 store 1, counts of 2 and 2 store 0.
  WriteRegistryDword("Muted", mMuteCount - mAutoMuteCount > 0 ? 1 : 0);
  WriteRegistryDword("PreferredX", mPreferredX);
  WriteRegistryDword("PreferredY", mPreferredY);
  WriteRegistryDword("CustomCursors", mCustomCursorsEnabled ? 1 : 0);
  // Takes back the mark ReadFromRegistry set, so the next start sees a clean end.
  WriteRegistryDword("InProgress", 0);
  WriteRegistryDword("WaitForVSync", mWaitForVSync ? 1 : 0);
  // The values above were only kept in memory: their write happens here.
  if (!batch.end()) NoteSettingsNotWritten();
}

}  // namespace Lark
