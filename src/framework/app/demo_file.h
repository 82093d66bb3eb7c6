// The demo file: the recorded input stream with its seed, the product
// version it belongs to, its markers, named data blocks and carried settings.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/stream/str_map.h"

namespace Lark {

inline constexpr std::uint32_t demo_file_magic = 0x42BEEF78;
inline constexpr std::uint32_t demo_file_version = 3;
// A count of this value is followed by the real count.
inline constexpr std::uint32_t demo_count_escape = 0xFFFFFFFE;

// Demo files come from users: nothing they state is believed beyond these
// bounds or the bytes that remain.
inline constexpr std::uint32_t max_demo_text_length = 4096;
inline constexpr std::uint32_t max_demo_markers = 1U << 20;
inline constexpr std::uint32_t max_demo_blocks = 1U << 16;
inline constexpr std::uint32_t max_demo_settings = 1U << 16;
// The stream's bit count must fit the bit buffer's signed 32-bit positions.
inline constexpr std::uint32_t max_demo_stream_bytes = 1U << 27;

inline constexpr const char* demo_invalid_text = "Invalid demo file.";

struct DemoMarker {
  std::string mName;
  std::uint32_t mUpdate = 0;
};

struct DemoFileContents {
  std::uint32_t mRandSeed = 0;
  std::string mProductVersion;
  std::vector<DemoMarker> mMarkers;
  std::map<std::string, std::vector<std::uint8_t>> mDataBlocks;
  nurax::StrMap mSettings;
  std::uint32_t mEndUpdate = 0;
  std::vector<std::uint8_t> mStream;
};

// Every part of the file up to and including the stream's length, which
// the stream's bytes follow; contents.mStream is not looked at.
std::string DemoFileHead(const DemoFileContents& contents, std::uint32_t streamLength);

// Writes a temporary file beside path and renames it over path; an existing
// file at path is first kept as "prev_" + its name. False, with the reason
// logged, when any step failed (path then still holds the earlier demo).
[[nodiscard]] bool WriteDemoFileContents(const std::string& path, const DemoFileContents& contents);

// Reads and checks a demo file for the given product version. On failure
// error holds the text for the user: "Demo file not found: " + path,
// "Invalid demo file.", "Invalid demo file version." or the product
// mismatch.
[[nodiscard]] bool ReadDemoFileContents(const std::string& path, const std::string& productVersion,
                                        DemoFileContents& contents, std::string& error);

// The path of the kept previous demo: "prev_" + the name, in the same folder.
std::string PreviousDemoPath(const std::string& path);

}  // namespace Lark
