// The program's command line: rebuilt from its arguments, split into the
// program's name and the options, the options into names and values.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Lark {

// The arguments joined by blanks, each one that holds a blank in double quotes.
std::string BuildCommandLine(const std::vector<std::string>& args);
// The process's own arguments, the program's name first; empty when unknown.
std::vector<std::string> ProcessCommandLineArgs();

// The text after the program's name: it starts after the first blank that
// follows the name (a name that starts with '"' ends at the next '"').
// nullopt when a quoted name is not closed.
std::optional<std::string> CommandLineOptions(const std::string& commandLine);

// Splits options into name and value: a blank outside double quotes or a
// closing quote ends an option, '=' starts its value and is dropped, quotes
// are dropped. Each option with a name goes to handle.
void SplitCommandLineOptions(const std::string& text,
                             const std::function<void(const std::string& name, const std::string& value)>& handle);

// A path is absolute when it starts with '/', or when it is longer than one
// character and has ':' as its second or '\' as its third character.
bool IsAbsolutePath(const std::string& path);

}  // namespace Lark
