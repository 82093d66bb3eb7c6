/*
 * Builds the texts the statistics client sends and makes its user id. An event is a set of
 * counters plus a tag, joined unencoded; append_post_field then encodes the whole event as one
 * form value behind the prefix that names the user and the program. The functions share no
 * changing state.
 */
#include "lark/services/web_statistics_text.h"

#include <cstdio>

#include "crypt/md5.h"
#include "lark/lark_log.h"
#include "platform/random.h"

namespace nurax::lark {

namespace {

constexpr char hex_lower[] = "0123456789abcdef";

bool passes_unencoded(unsigned char c) {
  // Anything else becomes a percent code with lower-case digits, "-", "_" and "." included: "6.1"
  // turns into "6%2e1".
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '~' || c == '!' ||
         c == '*' || c == '(' || c == ')' || c == '\'';
}

}  // namespace

std::string url_encode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    // Where char is signed, a byte above 127 would be negative and its shift would index outside
    // hex_lower.
    const auto byte = static_cast<unsigned char>(c);
    if (passes_unencoded(byte)) {
      out += c;
    } else {
      out += '%';
      out += hex_lower[byte >> 4];
      out += hex_lower[byte & 0xF];
    }
  }
  return out;
}

std::string event_text(const EventCounters& counters, std::string_view tag) {
  std::string text = "session=" + std::to_string(counters.session) + "&game=" + std::to_string(counters.game) +
                     "&stime=" + std::to_string(counters.session_time) +
                     "&gtime=" + std::to_string(counters.game_time) + "&value=";
  // The tag goes in as it is, so one such as "#hardware&lx=1920" adds fields of its own to the
  // event.
  text += tag;
  return text;
}

std::string request_prefix(const RequestIdentity& identity) {
  return "user=" + url_encode(identity.user_id) + "&publisher=" + url_encode(identity.publisher) +
         "&title=" + url_encode(identity.title) + "&language=" + url_encode(identity.language) +
         "&version=" + url_encode(identity.version);
}

void append_post_field(std::string& body, int k, std::string_view event) {
  body += "&post";
  body += std::to_string(k);
  body += '=';
  // Encoding turns the event's own "&" and "=" into "%26" and "%3d", so they do not split the
  // request's fields.
  body += url_encode(event);
}

std::string hardware_tag(const Hardware& hardware) {
  return "#hardware&lx=" + std::to_string(hardware.screen_width) + "&ly=" + std::to_string(hardware.screen_height) +
         "&mem=" + std::to_string(hardware.memory_mib) + "&cores=" + std::to_string(hardware.processors) +
         "&os=" + std::to_string(hardware.os_major) + "." + std::to_string(hardware.os_minor);
}

std::string heatmap_tag(std::string_view group, std::string_view location, std::int32_t x, std::int32_t y) {
  std::string tag = "#heatmap&group=";
  tag += group;
  tag += "&location=";
  tag += location;
  tag += "&x=" + std::to_string(x) + "&y=" + std::to_string(y);
  return tag;
}

std::string guid_text(const std::array<std::uint8_t, 16>& guid) {
  const auto little = [&guid](std::size_t at, std::size_t size) {
    unsigned value = 0;
    // The lowest byte comes first: the bytes 78 56 34 12 appear as 12345678 in the text.
    for (std::size_t i = 0; i < size; ++i) value |= static_cast<unsigned>(guid[at + i]) << (8 * i);
    return value;
  };
  // Two braces, four hyphens and 32 digits make 38 characters, and the NUL is the 39th.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", little(0, 4), little(4, 2),
                little(6, 2), guid[8], guid[9], guid[10], guid[11], guid[12], guid[13], guid[14], guid[15]);
  return text;
}

std::string user_id_of(std::string_view text) {
  crypt::Md5 md5;
  md5.init();
  md5.update(text.data(), static_cast<std::uint32_t>(text.size()));
  const std::uint8_t* digest = md5.finish();
  std::string id;
  // Half of the 16-byte digest gives 16 digits, the length is_user_id asks for.
  for (int i = 0; i < 8; ++i) {
    id += hex_lower[digest[i] >> 4];
    id += hex_lower[digest[i] & 0xF];
  }
  return id;
}

std::string make_user_id() {
  std::array<std::uint8_t, 16> guid{};
  std::string text;
  if (platform::new_guid(guid)) {
    text = guid_text(guid);
  } else {
    web_stats_log.message() << "No random GUID for the user id";
  }
  return user_id_of(text);
}

bool is_user_id(std::string_view text) {
  if (text.size() != 16) return false;
  for (const char c : text) {
    // Upper-case digits are refused, since user_id_of writes lower-case ones.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace nurax::lark
