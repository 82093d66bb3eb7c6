// The registry calls the program makes, over the per-user settings store.
// Values keep their registry types; the result codes are the system's.
#pragma once

#include <cstdint>

namespace nurax::platform {

// An open key: a root or a handle returned by RegOpenKeyExA/RegCreateKeyExA.
struct RegistryKey;
using HKEY = RegistryKey*;

// The two roots (their handles are fixed values, as on the original system).
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

// Value types.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

// Result codes.
inline constexpr std::int32_t ERROR_SUCCESS = 0;
inline constexpr std::int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::int32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::int32_t ERROR_WRITE_FAULT = 29;
inline constexpr std::int32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::int32_t ERROR_MORE_DATA = 234;

// Access rights and options (kept for the callers; the store checks none).
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;
inline constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr std::uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr std::uint32_t REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist.
std::int32_t RegOpenKeyExA(HKEY key, const char* sub_key, std::uint32_t options, std::uint32_t access, HKEY* result);
// Opens the key, creating it (and its parents) when missing. The class,
// security attributes and options are accepted and ignored.
std::int32_t RegCreateKeyExA(HKEY key, const char* sub_key, std::uint32_t reserved, const char* key_class,
                             std::uint32_t options, std::uint32_t access, const void* security, HKEY* result,
                             std::uint32_t* disposition);
std::int32_t RegCloseKey(HKEY key);

// Writes a value of any type (the store keeps the bytes as given).
std::int32_t RegSetValueExA(HKEY key, const char* value_name, std::uint32_t reserved, std::uint32_t type,
                            const std::uint8_t* data, std::uint32_t size);
// Reads a value. Without a buffer only the type and size are given; a buffer
// that is too small gives ERROR_MORE_DATA and the size needed.
std::int32_t RegQueryValueExA(HKEY key, const char* value_name, std::uint32_t* reserved, std::uint32_t* type,
                              std::uint8_t* data, std::uint32_t* size);
std::int32_t RegDeleteValueA(HKEY key, const char* value_name);

// The default (unnamed) REG_SZ value of a sub-key, created when missing.
// Only REG_SZ is accepted, as on the original system.
std::int32_t RegSetValueA(HKEY key, const char* sub_key, std::uint32_t type, const char* data, std::uint32_t size);
// Reads the default value of a sub-key as text, with its terminating zero;
// the size is in and out, in bytes.
std::int32_t RegQueryValueA(HKEY key, const char* sub_key, char* data, std::int32_t* size);

}  // namespace nurax::platform
