// The window's icon is no condition for the run: a picture file that is
// missing or damaged is logged, and the window stays without an icon.
#include "gui/window_icon.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/log_capture.h"
#include "testkit/temp_dir.h"

namespace nurax::ob {
namespace {

TEST(WindowIcon, AFileThatCannotBeReadIsLoggedAndGivesNoIcon) {
  test::LogCapture log(test::log_everything);
  test::TempDir dir;
  dir.write("empty.png", "");
  dir.write("damaged.png", std::string("\x89PNG\r\n\x1A\n", 8) + "not a picture");
  for (const char* name : {"missing.png", "empty.png", "damaged.png"}) {
    const std::string file = dir / name;
    EXPECT_FALSE(set_window_icon(nullptr, file)) << name;
    EXPECT_NE(log.text().find("the window's icon '" + file + "' is missing or cannot be read"), std::string::npos)
        << log.text();
  }
}

}  // namespace
}  // namespace nurax::ob
