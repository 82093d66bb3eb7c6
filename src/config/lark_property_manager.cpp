#include "config/lark_property_manager.h"

#include <exception>
#include <map>
#include <vector>

#include "config/number_text.h"
#include "config/property.h"
#include "config/pugi_xml_node_reader.h"
#include "config/xml_parser.h"
#include "foundation/files/file_functions.h"
#include "foundation/files/save_notice.h"
#include "foundation/log/log.h"
#include "pak/replace_file.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"
#include "platform/whole_file.h"

namespace nurax::lark {

namespace {

using IndexedName = xml::PugiXmlNodeReader::IndexedName;

// A list member's segment "item.00002" -> ("item.", 2). Only five digits
// that make a number from 1 count; any other segment is a plain name and is
// written under its own name, so that it reads back the same.
bool numbered_segment(const std::string& segment, IndexedName& out) {
  const std::size_t dot = segment.rfind('.');
  if (dot == std::string::npos || segment.size() - dot - 1 != 5) return false;
  int number = 0;
  for (std::size_t i = dot + 1; i < segment.size(); ++i) {
    if (segment[i] < '0' || segment[i] > '9') return false;
    number = number * 10 + (segment[i] - '0');
  }
  if (number < 1) return false;
  out.name = segment.substr(0, dot + 1);
  out.position = number;
  return true;
}

// The element that stands for a node's path, made in the document; empty
// for a path with an empty segment.
pugi::xml_node element_for(xml::PugiXmlNodeReader& document, const std::string& path) {
  std::vector<IndexedName> steps;
  bool numbered = false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    const std::string segment = path.substr(start, end == std::string::npos ? end : end - start);
    if (segment.empty()) return {};
    IndexedName& step = steps.emplace_back();
    if (numbered_segment(segment, step)) {
      numbered = true;
    } else {
      step.name = segment;
      step.position = 1;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return numbered ? document.make_indexed_node(steps) : document.make_node(path);
}

// A refusal of the game's folders (code) is told with the session's one
// notice, a file not replaced (not read whole, and no copy of it made) as
// the file that stands in the way; any other failure has its own box.
bool report_not_saved(const std::string& file_name, const std::string& reason, std::uint32_t code,
                      bool not_replaced = false) {
  io::log_error.message() << "Properties was not saved: " << file_name << ": " << reason;
  const std::string path = platform::host_path(file_name);
  if (not_replaced ? save_notice().note_not_replaced(path, code) : save_notice().note(path, code)) return false;
  platform::MessageBoxRequest box;
  box.title = "Error";
  box.text = "Properties was not saved: " + file_name;
  box.icon = platform::MessageBoxIcon::information;
  platform::show_message_box(box);
  return false;
}

}  // namespace

LarkPropertyManager::~LarkPropertyManager() {
  try {
    static_cast<void>(save());  // save_file reports its own failures
  } catch (...) {
    // Nothing may leave a destructor.
  }
}

void LarkPropertyManager::load_file(const std::string& file_name) {
  guard_.set(platform::StoredFileGuard::Found::whole);
  platform::remove_stale_temporary_files(platform::host_path(file_name));
  xml::PugiXmlNodeReader reader;
  try {
    reader.load(file_name, steps_);
  } catch (...) {
    // The loading error goes on to the caller; the file is kept.
    guard_.set(reader.last_status() == pugi::status_io_error ? platform::StoredFileGuard::Found::unreadable
                                                             : platform::StoredFileGuard::Found::damaged);
    throw;
  }
  if (reader.not_xml()) {
    // Read as empty; the file itself is kept aside before a save replaces it.
    guard_.set(platform::StoredFileGuard::Found::damaged);
    io::log_warning.message() << "'" << file_name << "' holds no XML; it reads as empty";
  }
  // One counter per full path, so list members are numbered per parent.
  std::map<std::string, int> counters;
  // Depth-first in document order, without recursion: the paths of the
  // open elements stand in for the call stack.
  std::vector<std::string> open_paths;
  pugi::xml_node node = reader.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      const std::string name = node.name();
      std::string path = open_paths.empty() || open_paths.back().empty() ? name : open_paths.back() + "/" + name;
      if (!path.empty() && path.back() == '.') path += format_number5(++counters[path]);
      if (node.first_attribute() && !find_properties(path)) {
        properties::Properties* properties = create_properties(path);
        for (const pugi::xml_attribute& attribute : node.attributes()) {
          // A name the element repeats keeps its first value.
          if (properties->property(attribute.name())) continue;
          properties->add_property(
              properties::PropertyPtr(new properties::Property(attribute.name(), attribute.value())));
        }
      }
      if (pugi::xml_node child = node.first_child()) {
        open_paths.push_back(std::move(path));
        node = child;
        continue;
      }
    }
    while (!node.next_sibling()) {
      node = node.parent();
      if (node == reader) return;
      open_paths.pop_back();
    }
    node = node.next_sibling();
  }
}

bool LarkPropertyManager::save_file(const std::string& file_name) {
  try {
    std::string error;
    std::string kept;
    if (!guard_.before_save(file_name, error, kept, steps_)) {
      return report_not_saved(file_name, error, platform::last_error(), true);
    }
    if (!kept.empty()) {
      io::log_warning.message() << "'" << file_name << "' was not read whole; it is kept as '" << kept << "'";
    }
    const platform::PathStatus status = platform::path_status(file_name);
    if (status.exists && (status.attributes & platform::attribute_read_only)) {
      // Never through a link (set_read_only refuses one): the new file
      // replaces the link, not what it points to.
      static_cast<void>(platform::set_read_only(file_name, false));
    }
    if (!create_directories_for(file_name)) {
      return report_not_saved(file_name, "cannot create its folder", platform::last_error());
    }

    xml::PugiXmlNodeReader document;
    for (const auto& [path, node] : nodes()) {
      if (node->properties().empty()) continue;
      pugi::xml_node element = element_for(document, path);
      if (!element) continue;
      for (const properties::Property* property : node->properties()) {
        if (property->is_transient()) continue;
        element.append_attribute(property->name().c_str()).set_value(property->value().c_str());
      }
    }

    std::string previous;
    const bool had_previous =
        status.exists && platform::read_whole_file(file_name, Lark::max_xml_file_size, previous, error,
                                                   platform::FileSteps::or_host(steps_)) == platform::WholeFile::done;
    if (!Lark::ReplaceFileContents(file_name, document.save_to_string(), error, steps_)) {
      return report_not_saved(file_name, error, platform::last_error());
    }
    // The new file is in place; a backup that cannot be written costs no data.
    if (had_previous && !Lark::ReplaceFileContents(file_name + ".bak", previous, error, steps_)) {
      io::log_warning.message() << "no backup of " << file_name << ": " << error;
    }
    return true;
  } catch (const std::exception& e) {
    return report_not_saved(file_name, e.what(), 0);
  }
}

}  // namespace nurax::lark
