// The command-line options of LarkAppBase and its numbered demo files.
#include <csignal>
#include <cstdlib>
#include <limits>
#include <map>

#include "framework/app/app_data_dir.h"
#include "framework/app/command_line.h"
#include "framework/app/lark_app_base.h"
#include "framework/app/string_conversion.h"
#include "framework/app/string_functions.h"
#include "platform/directory_listing.h"
#include "platform/file_system.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// The number of "prefix<digits>.dmo" (the prefix and extension in any case).
std::optional<int> DemoNumber(const std::string& name, const std::string& prefix) {
  static const std::string extension = ".dmo";
  // With the prefix "demo", "demo12.dmo" gives 12, while "demo.dmo" stops here because no digit is
  // left between prefix and extension.
  if (name.size() <= prefix.size() + extension.size()) return std::nullopt;
  if (Lower(name.substr(0, prefix.size())) != Lower(prefix)) return std::nullopt;
  if (Lower(name.substr(name.size() - extension.size())) != extension) return std::nullopt;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
  long long number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
    // Checked after each digit, so the wider product cannot overflow however long the digits run.
    if (number > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(number);
}

// A count given as text; 0 when it is none.
int CountOf(const std::string& value) {
  std::int32_t count = 0;
  return StringToInt(value, count) ? count : 0;
}

}  // namespace

// Arguments set beforehand in mCommandLineArgs win over the process's own. They are joined into
// one line and split again into name and value pairs, each of which ends in HandleCmdLineParam.
// The parsed flag is set even without options, and Init does not parse again once it is set.
void LarkAppBase::ParseCommandLine() {
  const std::vector<std::string> args = mCommandLineArgs.empty() ? ProcessCommandLineArgs() : mCommandLineArgs;
  if (const std::optional<std::string> options = CommandLineOptions(BuildCommandLine(args))) {
    ParseCmdLineString(*options);
  }
  mCmdLineParsed = true;
}

void LarkAppBase::ParseCmdLineString(const std::string& text) {
  SplitCommandLineOptions(
      text, [this](const std::string& name, const std::string& value) { HandleCmdLineParam(name, value); });
}

void LarkAppBase::HandleCmdLineParam(const std::string& name, const std::string& value) {
  if (name == "-play") {
    mPlaying = true;
    mRecording = false;
  } else if (name == "-record") {
    mRecording = true;
    mPlaying = false;
  } else if (name == "-recnum") {
    int count = CountOf(value);
    // A missing, unreadable or non-positive count means five files are kept.
    if (count <= 0) count = 5;
    // With files 3 to 7 and a count of 5, number 3 is deleted and 7 returned, so the new recording
    // becomes 8 and five files remain.
    const int highest = FindDemoNumbers(mDemoPrefix, count, true);
    mDemoFileName = GetDemoFolder() + mDemoPrefix + std::to_string(highest + 1) + ".dmo";
    mRecording = true;
    mPlaying = false;
  } else if (name == "-playnum") {
    // The value counts back from the newest file: with 7 as the highest, 1 or no value plays 7,
    // and 3 plays 5.
    const int back = std::max(CountOf(value) - 1, 0);
    const int highest = FindDemoNumbers(mDemoPrefix, 0, false);
    mDemoFileName = GetDemoFolder() + mDemoPrefix + std::to_string(highest - back) + ".dmo";
    mPlaying = true;
    mRecording = false;
  } else if (name == "-demofile") {
    // A relative name needs the data folder, which Init sets before it parses the options.
    mDemoFileName = IsAbsolutePath(value) ? value : GetAppDataDir() + value;
  } else if (name == "-crash") {
    // As a real fault: the crash handler takes over.
    std::raise(SIGSEGV);
  } else if (name == "-screensaver") {
    mScreenSaverMode = true;
  } else if (name == "-changedir") {
    mStartupFolder = value;
  } else if (!HandleCustomCmdLineParam(name, value)) {
    PopupFatalErrorW(L"Invalid command line parameter: " + StringToWString(name));
    std::exit(0);
  }
}

std::string LarkAppBase::GetDemoFolder() const { return GetAppDataDir(); }

// Returns the highest number in use, or 0 when there is no file, so that a first recording gets
// number 1. The map sorts by number, which makes its first entry the oldest and its last the
// newest; of two names with the same number, such as 1 and 01, the one listed first stays.
int LarkAppBase::FindDemoNumbers(const std::string& prefix, int count, bool deleteOldest) {
  const std::string folder = GetDemoFolder();
  std::map<int, std::string> files;  // by number
  for (const DirectoryEntry& entry : list_directory(folder + prefix + "*.dmo")) {
    if ((entry.attributes & attribute_directory) != 0) continue;
    if (const std::optional<int> number = DemoNumber(entry.name, prefix)) files.emplace(*number, entry.name);
  }
  if (files.empty()) return 0;
  if (deleteOldest && static_cast<int>(files.size()) >= count) remove_file(folder + files.begin()->second);
  return files.rbegin()->first;
}

}  // namespace Lark
