/*
 * Checks that notes are gathered by path and told together in one box when show_pending is called,
 * after which later notes show nothing.
 */
#include "foundation/files/set_aside_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace nurax {
namespace {

TEST(SetAsideNotice, OneBoxASessionNamesEachFileNotedByThenOnce) {
  std::vector<platform::MessageBoxRequest> boxes;
  platform::set_message_box_handler([&boxes](const platform::MessageBoxRequest& box) {
    boxes.push_back(box);
    return std::optional(platform::MessageBoxAnswer::ok);
  });
  SetAsideNotice notice("Players not read");
  // A call with nothing noted must not use up the session's box.
  notice.show_pending();
  EXPECT_TRUE(boxes.empty()) << "nothing noted, nothing told";

  notice.note("/home/a/saves/profiles.dat", "a, first");
  // A path noted twice keeps its first text.
  notice.note("/home/a/saves/profiles.dat", "a, again");
  notice.note("/home/b/profiles.dat", "b");
  EXPECT_TRUE(boxes.empty()) << "a reader shows no box itself";
  notice.show_pending();
  notice.note("/home/c/profiles.dat", "c");
  notice.show_pending();
  // The handler refers to a local vector, so it goes before an ASSERT can return.
  platform::set_message_box_handler({});

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Players not read");
  EXPECT_EQ(boxes[0].icon, platform::MessageBoxIcon::warning);
  EXPECT_EQ(boxes[0].text, "a, first\nb");
}

}  // namespace
}  // namespace nurax
