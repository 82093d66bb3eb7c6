/*
 * Joins arguments into one command line and takes such a line apart again. BuildCommandLine puts
 * quotes around arguments with blanks, and the two parsing functions use those quotes to tell
 * blanks inside an argument from blanks between arguments. CommandLineOptions cuts off the
 * program's name, and what it returns has the form SplitCommandLineOptions expects.
 */
#include "framework/app/command_line.h"

#include <fstream>
#include <iterator>

namespace Lark {

std::string BuildCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += ' ';
    if (arg.find(' ') != std::string::npos) {
      line += '"' + arg + '"';
    } else {
      line += arg;
    }
  }
  return line;
}

std::vector<std::string> ProcessCommandLineArgs() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // Each argument ends with a zero byte, so two in a row stand for an empty argument, which is
    // kept.
    std::size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    args.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

std::optional<std::string> CommandLineOptions(const std::string& commandLine) {
  std::size_t nameEnd = 0;
  if (!commandLine.empty() && commandLine[0] == '"') {
    nameEnd = commandLine.find('"', 1);
    if (nameEnd == std::string::npos) return std::nullopt;
  }
  // The search starts at the closing quote of a quoted name, which skips the blanks inside it.
  const std::size_t blank = commandLine.find(' ', nameEnd);
  if (blank == std::string::npos) return std::string();
  return commandLine.substr(blank + 1);
}

void SplitCommandLineOptions(const std::string& text,
                             const std::function<void(const std::string& name, const std::string& value)>& handle) {
  bool inQuote = false;
  bool inValue = false;
  std::string name;
  std::string value;
  const auto finish = [&] {
    // A blank after a closing quote finishes a second time with no name; this check keeps that
    // from reaching handle.
    if (!name.empty()) handle(name, value);
    name.clear();
    value.clear();
    inValue = false;
  };
  for (const char c : text) {
    if (c == '"') {
      inQuote = !inQuote;
      // Only the closing quote finishes, so "size=a b" in quotes gives the name size and the value
      // a b.
      if (!inQuote) finish();
    } else if (c == ' ' && !inQuote) {
      finish();
    } else if (c == '=') {
      inValue = true;
    } else {
      (inValue ? value : name) += c;
    }
  }
  finish();
}

bool IsAbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return true;
  return path.size() > 1 && (path[1] == ':' || (path.size() > 2 && path[2] == '\\'));
}

}  // namespace Lark
