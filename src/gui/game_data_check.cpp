#include "gui/game_data_check.h"

#include <algorithm>

#include "config/xml_parser.h"
#include "foundation/text.h"
#include "pak/pak_functions.h"
#include "platform/file_system.h"

namespace nurax::ob {

namespace {

// Why the file cannot serve, or empty. Elements left open at the end mean
// a file cut short, which the parser itself lets pass.
std::string xml_file_damage(const std::string& file_name) {
  Lark::XMLParser parser;
  if (!parser.OpenFile(file_name)) return "cannot be read";
  Lark::XMLElement item;
  int open = 0;
  int elements = 0;
  while (parser.NextElement(&item)) {
    if (item.mType == Lark::XMLElement::TYPE_START) {
      ++open;
      ++elements;
    } else if (item.mType == Lark::XMLElement::TYPE_END) {
      --open;
    }
  }
  if (parser.mHasFailed) {
    return "is damaged (" + to_narrow(parser.mErrorText) + " on line " + std::to_string(parser.mLineNum) + ")";
  }
  if (elements == 0) return "is damaged (it holds no element)";
  if (open != 0) return "is damaged (it ends inside an element)";
  return {};
}

bool data_archive_beside_program() { return platform::path_status(platform::host_path(data_archive_file)).exists; }

// The archive exists beside the program, but it was refused at start-up
// (logged then, with the reason), so nothing of it was added.
bool data_archive_refused() {
  Lark::PakInterface* archive = Lark::GetPakInterface();
  return archive != nullptr && !archive->IsInPak(data_archive_file) && data_archive_beside_program();
}

bool in_data_archive(const std::string& file) {
  Lark::PakInterface* archive = Lark::GetPakInterface();
  return archive != nullptr && archive->IsInPak(file.c_str());
}

// The file's name as it lies in the archive or on disk: the game spells
// its data folder both ways, and finds either without regard to case.
std::string stored_name(const std::string& file) {
  if (Lark::PakInterface* archive = Lark::GetPakInterface()) {
    if (std::string name = archive->StoredName(file); !name.empty()) {
      // The archive keeps the original's '\\' between folders.
      std::replace(name.begin(), name.end(), '\\', '/');
      return name;
    }
  }
  return platform::host_path(file);
}

// The first of the files that is missing (when it must be there) or
// damaged, told to the player; empty when none is.
std::string first_damage(const std::vector<std::string>& files, bool required) {
  for (const std::string& file : files) {
    if (!Lark::PakFileExists(file.c_str())) {
      if (data_archive_refused()) {
        return std::string("The game cannot start: its data archive '") + data_archive_file +
               "' cannot be read (it is damaged, or others may change it: the log tells which), and the file '" + file +
               "' is not found beside it either. Please install the game again.";
      }
      if (!required) continue;
      return "The game cannot start: its data file '" + file + "' is missing. Please install the game again.";
    }
    const std::string damage = xml_file_damage(file);
    if (damage.empty()) continue;
    const std::string where = in_data_archive(file) ? std::string(" in '") + data_archive_file + "'" : "";
    return "The game cannot start: its data file '" + stored_name(file) + "'" + where + " " + damage +
           ". Please install the game again.";
  }
  return {};
}

}  // namespace

std::string game_data_absence() {
  if (platform::path_status(platform::host_path(data_folder_name)).directory || data_archive_beside_program()) {
    return {};
  }
  return std::string("The game cannot start: its data folder '") + data_folder_name + "' and its data archive '" +
         data_archive_file + "' are both missing beside the program. Please install the game again.";
}

std::string game_data_damage(const std::vector<std::string>& required_files,
                             const std::vector<std::string>& optional_files) {
  std::string damage = first_damage(required_files, true);
  return damage.empty() ? first_damage(optional_files, false) : damage;
}

}  // namespace nurax::ob
