// The texts the statistics client sends: percent-encoding, event strings,
// the request prefix, the hardware tag and the anonymous user id.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nurax::lark {

// Letters, digits and ~ ! * ( ) ' stay; every other byte becomes "%" and two
// lower-case hexadecimal digits.
std::string url_encode(std::string_view text);

// The counters an event carries.
struct EventCounters {
  std::int32_t session = 0;
  std::int32_t game = 0;
  std::int64_t session_time = 0;
  std::int64_t game_time = 0;
};

// "session=S&game=G&stime=ST&gtime=GT&value=" followed by the tag.
std::string event_text(const EventCounters& counters, std::string_view tag);

struct RequestIdentity {
  std::string user_id;
  std::string publisher;
  std::string title;
  std::string language;
  std::string version;
};

// "user=...&publisher=...&title=...&language=...&version=...", each value
// percent-encoded.
std::string request_prefix(const RequestIdentity& identity);

// "&post" k "=" and the percent-encoded event.
void append_post_field(std::string& body, int k, std::string_view event);

struct Hardware {
  std::int32_t screen_width = 0;
  std::int32_t screen_height = 0;
  std::uint64_t memory_mib = 0;
  std::uint32_t processors = 0;
  std::uint32_t os_major = 0;
  std::uint32_t os_minor = 0;
};

// "#hardware&lx=W&ly=H&mem=M&cores=P&os=MAJOR.MINOR".
std::string hardware_tag(const Hardware& hardware);

// "#heatmap&group=...&location=...&x=X&y=Y".
std::string heatmap_tag(std::string_view group, std::string_view location, std::int32_t x, std::int32_t y);

// A GUID in its registry form: braces, upper-case digit groups 8-4-4-4-12,
// the first three fields read little-endian from the bytes.
std::string guid_text(const std::array<std::uint8_t, 16>& guid);

// The first 8 bytes of the MD5 digest of text, as 16 lower-case hexadecimal
// digits.
std::string user_id_of(std::string_view text);

// A new user id from a new random GUID (from the MD5 of the empty text when
// the system gives no random bytes, logged).
std::string make_user_id();

// 16 lower-case hexadecimal digits.
bool is_user_id(std::string_view text);

}  // namespace nurax::lark
