// Opening web pages with the desktop's browser. Only http and https
// addresses are opened, given directly or through an Internet shortcut
// file (".url", its "URL=" line); nothing else is ever run or opened.
#pragma once

#include <optional>
#include <string>

#include "platform/win_types.h"

namespace nurax::platform {

// Results at or below 32 are failures, as on the original system.
inline constexpr std::intptr_t SE_ERR_FNF = 2;
inline constexpr std::intptr_t SE_ERR_ACCESSDENIED = 5;
inline constexpr std::intptr_t SE_ERR_NOASSOC = 31;
inline constexpr std::intptr_t SE_SUCCESS = 42;

// Opens the target with the verb "open" (or none); the parameters and the
// folder must be empty. xdg-open runs directly (no shell), with descriptors
// 0-2 only and every signal at its default, and is not waited for.
std::intptr_t ShellExecuteA(HWND owner, const char* verb, const char* target, const char* parameters,
                            const char* folder, int show);
std::intptr_t ShellExecuteW(HWND owner, const wchar_t* verb, const wchar_t* target, const wchar_t* parameters,
                            const wchar_t* folder, int show);

// The address the target stands for, when it is one that may be opened: an
// http or https address with a host and without blanks or control
// characters, or a shortcut file of at most 64 KiB that is no link. Bytes
// beyond the characters of RFC 3986 that mean nothing to a shell are
// percent-encoded.
std::optional<std::string> openable_url(const std::string& target);

// The program that opens addresses (default "xdg-open", looked up in the
// absolute folders of PATH; a path given must be absolute); tests point it
// elsewhere.
void set_url_opener(const std::string& program);

}  // namespace nurax::platform
