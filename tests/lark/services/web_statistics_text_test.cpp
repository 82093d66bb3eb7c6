/*
 * Pins the exact text that the statistics code produces, from percent-encoding up to the user id
 * made from a GUID. Event and tag texts are built unencoded. Encoding happens when a value enters
 * a request, so their own & and = cannot be mistaken for the request's separators.
 */
#include "lark/services/web_statistics_text.h"

#include <gtest/gtest.h>

namespace nurax::lark {
namespace {

TEST(WebStatisticsText, UrlEncodeKeepsOnlyLettersDigitsAndSixMarks) {
  EXPECT_EQ(url_encode("session=1&game=0&stime=0&gtime=0&value=#exit"),
            "session%3d1%26game%3d0%26stime%3d0%26gtime%3d0%26value%3d%23exit");
  EXPECT_EQ(url_encode("AZaz09~!*()'"), "AZaz09~!*()'");
  EXPECT_EQ(url_encode("-._ /+"), "%2d%2e%5f%20%2f%2b");
  // The length of 4 is needed because the leading zero byte would otherwise end the string. Bytes
  // from 0x80 up must give two digits each, without sign extension.
  EXPECT_EQ(url_encode(std::string("\x00\x7f\x80\xff", 4)), "%00%7f%80%ff");
  EXPECT_EQ(url_encode(""), "");
}

TEST(WebStatisticsText, EventsAndTags) {
  EXPECT_EQ(event_text({3, 2, 61, 7}, "#start"), "session=3&game=2&stime=61&gtime=7&value=#start");
  EXPECT_EQ(hardware_tag({1920, 1080, 16000, 8, 6, 1}), "#hardware&lx=1920&ly=1080&mem=16000&cores=8&os=6.1");
  EXPECT_EQ(heatmap_tag("menu/main", "play", -5, 2147483647),
            "#heatmap&group=menu/main&location=play&x=-5&y=2147483647");
}

TEST(WebStatisticsText, RequestValuesAreEncoded) {
  EXPECT_EQ(request_prefix({"0123456789abcdef", "Tavrisk & Co", "Ostrel", "ru=1", "1.0"}),
            "user=0123456789abcdef&publisher=Tavrisk%20%26%20Co&title=Ostrel&language=ru%3d1&version=1%2e0");
  std::string body = "user=x";
  append_post_field(body, 0, "a=b");
  append_post_field(body, 12, "#c");
  EXPECT_EQ(body, "user=x&post0=a%3db&post12=%23c");
}

TEST(WebStatisticsText, UserIdIsTheMd5OfTheGuidsRegistryForm) {
  std::array<std::uint8_t, 16> guid{};
  // Bytes 1 to 16 show the field order: the first three fields come out byte-reversed (01 02 03 04
  // gives 04030201), the last eight bytes in order.
  for (std::size_t i = 0; i < guid.size(); ++i) guid[i] = static_cast<std::uint8_t>(i + 1);
  EXPECT_EQ(guid_text(guid), "{04030201-0605-0807-090A-0B0C0D0E0F10}");
  EXPECT_EQ(user_id_of(guid_text(guid)), "5c6a134d2b2849f9");
  EXPECT_EQ(user_id_of("{00000000-0000-0000-0000-000000000000}"), "d95b92fca4405ad6");

  const std::string first = make_user_id();
  EXPECT_TRUE(is_user_id(first)) << first;
  EXPECT_NE(make_user_id(), first);
  // Upper-case digits are refused, and so are 15 characters instead of 16.
  EXPECT_FALSE(is_user_id("0123456789ABCDEF"));
  EXPECT_FALSE(is_user_id("0123456789abcde"));
}

}  // namespace
}  // namespace nurax::lark
