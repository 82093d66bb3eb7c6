// Where the program's own files are: the executable's folder, the user's
// application-data folder and the product folder below it. The paths are
// computed once per process, so the first caller fixes the product folder.
#pragma once

#include <string>

namespace nurax::lark {

class PathManager {
 public:
  PathManager() = delete;

  // Stores the postfix (the product folder below the user's data folder,
  // such as "Tavrisk/Ostrel/publisher") and computes the paths unless they
  // were computed already; then only the stored postfix changes.
  static void set_postfix(const std::string& postfix);
  // Computes the paths once: the executable's folder, the data folder
  // ($XDG_DATA_HOME, else ~/.local/share) and, with a postfix, the product
  // folder; the four are logged.
  static void init();
  // From now on the product folder is made where it is missing: now when
  // the paths are computed, else with them. Not done with the paths alone,
  // which the game fixes before it has judged whether it may write there:
  // the application calls it once the save set's folders are judged.
  static void make_product_folder();
  // The product folder followed by the relative path as given; without a
  // product folder the executable's folder; without that the relative path
  // alone.
  static std::string product_path(const std::string& relative);

  // Each ends with '/', or is empty when unknown. The executable's and the
  // user's folders can be asked for before the postfix is set.
  static std::string process_path();
  static std::string user_path();
  static std::string product_folder();
  static std::string postfix();
};

}  // namespace nurax::lark
