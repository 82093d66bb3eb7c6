/*
 * Settles the language's folder once, at construction, and afterwards rewrites paths by plain text
 * replacement on a copy.
 */
#include "lark/path_localizer.h"

#include "lark/plain_name.h"
#include "pak/pak_functions.h"

namespace nurax::lark {

namespace {

void replace_first(std::string& text, const std::string& what, const std::string& with) {
  const std::size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

PathLocalizer::PathLocalizer(const std::string& localization) : localization_(plain_localization(localization)) {
  // The order decides when several folders exist: "data/fr" wins over "data_fr".
  for (const char* prefix : {"data/", "data_", "data-"}) {
    const std::string folder = prefix + localization_;
    if (Lark::PakFileExists(folder.c_str())) {
      root_ = folder;
      break;
    }
  }
}

std::string PathLocalizer::localize(const std::string& path) {
  if (root_.empty()) return path;
  std::string localized = path;
  // With the root "data_fr", "data/images/a.png" becomes "data_fr/images/a.png". The match may lie
  // anywhere in the path.
  replace_first(localized, "data/", root_ + "/");
  replace_first(localized, "data\\", root_ + "/");
  return localized;
}

}  // namespace nurax::lark
