/*
 * Fills whichever of the localization and the publisher is still empty from a single XML document,
 * then writes that document back if a default had to stand in for a missing attribute.
 */
#include "lark/app/publisher_file.h"

#include "config/xml_document.h"
#include "foundation/files/file_functions.h"
#include "foundation/log/log.h"
#include "lark/gui/skin_settings.h"
#include "pak/pak_functions.h"

namespace nurax::lark {

namespace {

bool installed_file_exists(const std::string& path) {
  // With an archive interface present the lookup goes through it; otherwise the disk is asked
  // directly.
  return Lark::GetPakInterface() != nullptr ? Lark::PakFileExists(path.c_str()) : file_exists(path);
}

// A document without an "app" element counts as lacking the attribute, which is how an empty
// document comes to be completed.
bool has_attribute(const xml::Document& document, const char* name) {
  const xml::NodePtr app = document.find("app");
  return app && app->find_attribute(name) != nullptr;
}

}  // namespace

void read_publisher_file(const std::string& user_file, const std::string& installed_file, std::string& publisher) {
  if (!localization().empty() && !publisher.empty()) return;

  xml::Document document;
  std::string source;
  if (!user_file.empty() && file_exists(user_file)) {
    source = user_file;
  } else if (installed_file_exists(installed_file)) {
    source = installed_file;
  }
  // An empty source means neither file exists, and the empty document is used as it is.
  if (!source.empty() && !document.load(source)) {
    default_error_log.message() << "Cannot read the publisher file '" << source << "'";
    return;
  }

  bool completed = false;
  if (localization().empty()) {
    // Tested before attribute_or_default, which adds the missing attribute and would make the test
    // fail.
    completed = !has_attribute(document, "language");
    set_localization(document.attribute_or_default("app", "language", default_language));
  }
  if (publisher.empty()) {
    // Keeps a true result from the language step, so one missing attribute is enough to cause a
    // save.
    completed = completed || !has_attribute(document, "publisher");
    publisher = document.attribute_or_default("app", "publisher", default_publisher);
  }
  // Save reports its own failure; the values found stay in use.
  if (completed && !user_file.empty()) static_cast<void>(document.save(user_file));
}

}  // namespace nurax::lark
