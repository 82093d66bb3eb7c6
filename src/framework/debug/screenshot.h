// Screenshots: "image" + a number counted from 1 + ".png" in the folder
// "_screenshots" of the application-data folder.
#pragma once

#include <string>

namespace Lark {

class LarkAppBase;

// The next free name in the folder (with its separator): one above the
// largest number of the files named "image" + number + ".png".
std::string NextScreenshotPath(const std::string& folder);

// Draws the whole widget tree into an image of the application's size and
// writes it as the next screenshot under `prefix` + "_screenshots/"; the
// frame timers are then reset. The path written, empty on failure (logged).
std::string SaveScreenshot(LarkAppBase& app, const std::string& prefix);

}  // namespace Lark
