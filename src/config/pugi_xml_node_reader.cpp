/*
 * Loads XML from the archive or the disk, checks it against size and depth limits, and edits it by
 * element path. read_xml_file does the reading and reports through a status and an error text;
 * load turns these into an exception, an empty document or a normal one, and remembers the
 * detected encoding for saving. The lookups search without changing anything, while the make
 * functions append what a path lacks. Paths are split into names first, and an empty name makes a
 * path fail.
 */
#include "config/pugi_xml_node_reader.h"

#include <algorithm>
#include <string_view>

#include "config/xml_parser.h"
#include "foundation/exception.h"
#include "foundation/files/file_functions.h"
#include "foundation/log/log.h"
#include "foundation/text.h"
#include "pak/pak_functions.h"
#include "pak/replace_file.h"
#include "platform/whole_file.h"

namespace nurax::lark::xml {

namespace {

// Names between separators; "" gives one empty name.
std::vector<std::string_view> split_names(std::string_view path, std::string_view separators = "/") {
  // The views point into the caller's text, which must outlive them. "a//b" gives "a", "" and "b",
  // and a trailing separator adds an empty last name, so callers can detect such paths.
  std::vector<std::string_view> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find_first_of(separators, start);
    names.push_back(path.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return names;
    start = end + 1;
  }
}

bool is_element_named(const pugi::xml_node& node, std::string_view name) {
  // The type test matters because a processing instruction also has a name.
  return node.type() == pugi::node_element && name == node.name();
}

// The first element down the names, trying every element of a name in turn.
pugi::xml_node find_path(const pugi::xml_node& context, const std::vector<std::string_view>& names, std::size_t index) {
  if (index == names.size()) return context;
  for (pugi::xml_node child : context.children()) {
    if (!is_element_named(child, names[index])) continue;
    // With two "a" elements of which only the second holds a "b", "a/b" still finds that "b": a
    // branch without a match falls through to the next sibling.
    if (pugi::xml_node found = find_path(child, names, index + 1)) return found;
  }
  return {};
}

pugi::xml_node child_element(const pugi::xml_node& parent, std::string_view name) {
  for (pugi::xml_node child : parent.children()) {
    if (is_element_named(child, name)) return child;
  }
  return {};
}

pugi::xml_node append_element(pugi::xml_node& parent, std::string_view name) {
  // The view need not end in a NUL, which append_child requires, hence the temporary string.
  return parent.append_child(std::string(name).c_str());
}

// "name[n]" -> name and n; a name without brackets is position 1. False for
// an empty name or a position outside 1..max_position.
bool parse_indexed_name(std::string_view text, PugiXmlNodeReader::IndexedName& out) {
  out.position = 1;
  const std::size_t open = text.rfind('[');
  const std::size_t close = text.rfind(']');
  if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
    const std::string_view digits = text.substr(open + 1, close - open - 1);
    // Five digits at most keep the position within max_position and the sum below far from
    // overflow. "a[2]b" fails because the bracket does not close the name; a lone "[" or "]" never
    // gets here and stays part of the name.
    if (close != text.size() - 1 || digits.empty() || digits.size() > 5) return false;
    int position = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      position = position * 10 + (c - '0');
    }
    if (position < 1) return false;
    out.position = position;
    text = text.substr(0, open);
  }
  out.name = text;
  return !out.name.empty();
}

constexpr std::ptrdiff_t no_offset = -1;

// Where the first element nested deeper than the parser's limit starts
// (0 when unknown), or no_offset; without recursion, however deep.
std::ptrdiff_t too_deep_offset(const pugi::xml_document& document) {
  // Counts the ancestors below the document, so a top-level element has depth 0 and an element
  // with max_xml_depth ancestors is the first one refused.
  int depth = 0;
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.type() == pugi::node_element && depth >= Lark::max_xml_depth) {
      // pugixml gives -1 for an unknown offset, which would read as no_offset, so it is raised to
      // 0.
      return std::max<std::ptrdiff_t>(node.offset_debug(), 0);
    }
    if (pugi::xml_node child = node.first_child()) {
      ++depth;
      node = child;
      continue;
    }
    // Climbs until an ancestor has a next sibling, undoing one descent per step; reaching the
    // document means that the whole tree was visited.
    while (!node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node == document) return no_offset;
    }
    node = node.next_sibling();
  }
  return no_offset;
}

// Whether a document that parsed without any element holds text outside
// markup: then the file is no XML at all rather than an emptied tree.
bool holds_text_outside_markup(const std::string& buffer) {
  pugi::xml_document fragment;
  // parse_fragment keeps top-level text that the default parse drops. Text of blanks alone is
  // still left out, so a file of empty lines does not count as text.
  if (!fragment.load_buffer(buffer.data(), buffer.size(), pugi::parse_default | pugi::parse_fragment,
                            pugi::encoding_auto)) {
    return true;
  }
  for (const pugi::xml_node& node : fragment.children()) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return true;
  }
  return false;
}

// Whether the text holds a NUL character, where the parser stops reading:
// what a crash can leave in a file's first block hides whatever follows.
// UTF-16 and UTF-32 text holds zero bytes of its own, so whole units count.
bool holds_nul_character(const std::string& buffer, pugi::xml_encoding encoding) {
  std::size_t unit = 1;
  if (encoding == pugi::encoding_utf16_le || encoding == pugi::encoding_utf16_be) unit = 2;
  if (encoding == pugi::encoding_utf32_le || encoding == pugi::encoding_utf32_be) unit = 4;
  // Stepping by whole units matters: the UTF-16 LE bytes 41 00 00 42 have two zeros side by side,
  // but they belong to different characters.
  for (std::size_t at = 0; at + unit <= buffer.size(); at += unit) {
    if (std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                    buffer.begin() + static_cast<std::ptrdiff_t>(at + unit), [](char c) { return c == '\0'; })) {
      return true;
    }
  }
  return false;
}

struct StringWriter : pugi::xml_writer {
  // pugixml may deliver the output in several pieces, so each one is appended.
  void write(const void* data, std::size_t size) override { bytes.append(static_cast<const char*>(data), size); }
  std::string bytes;
};

}  // namespace

pugi::xml_parse_result read_xml_file(const std::string& file_name, pugi::xml_document& document, std::string& error,
                                     platform::FileSteps* steps) {
  pugi::xml_parse_result result;
  std::string buffer;
  if (Lark::PakInterface* pak = Lark::GetPakInterface(); pak != nullptr && pak->IsInPak(file_name.c_str())) {
    Lark::PakFile* file = Lark::PakFOpen(file_name.c_str(), "rb");
    if (!file) {
      result.status = pugi::status_io_error;
      error = "cannot open it";
      return result;
    }
    char piece[64 * 1024];
    // Reading goes on until the buffer exceeds the limit, so a file of exactly the limit passes,
    // while a larger one costs at most one extra piece and is caught by the check below.
    for (std::int32_t n;
         buffer.size() <= Lark::max_xml_file_size && (n = Lark::PakFRead(piece, 1, sizeof piece, file)) > 0;) {
      buffer.append(piece, static_cast<std::size_t>(n));
    }
    Lark::PakFClose(file);
    if (buffer.size() > Lark::max_xml_file_size) {
      result.status = pugi::status_internal_error;
      error = "larger than " + std::to_string(Lark::max_xml_file_size) + " bytes";
      return result;
    }
  } else {
    switch (platform::read_whole_file(file_name, Lark::max_xml_file_size, buffer, error,
                                      platform::FileSteps::or_host(steps))) {
      case platform::WholeFile::absent:
        result.status = pugi::status_file_not_found;
        return result;
      case platform::WholeFile::failed:
        result.status = pugi::status_io_error;
        return result;
      case platform::WholeFile::done:
        break;
    }
  }
  // load_buffer parses a copy of its own, so the buffer is still unchanged for the checks below
  // and may go when the function returns.
  result = document.load_buffer(buffer.data(), buffer.size(), pugi::parse_default, pugi::encoding_auto);
  // The status stays the same in all cases here; only a non-empty error marks a file that is no
  // XML, and load derives not_xml_ from that. An empty file matches neither test and counts as an
  // empty tree.
  if (result.status == pugi::status_no_document_element) {
    if (holds_text_outside_markup(buffer)) {
      error = "no XML: text outside any element";
    } else if (holds_nul_character(buffer, result.encoding)) {
      error = "no XML: NUL bytes";
    }
  }
  if (result) {
    const std::ptrdiff_t deep = too_deep_offset(document);
    if (deep != no_offset) {
      // A parse that succeeded becomes a failure: the tree is dropped, and the offset points at
      // the first element that is too deep.
      document.reset();
      result.status = pugi::status_internal_error;
      result.offset = deep;
      error = "elements nested deeper than " + std::to_string(Lark::max_xml_depth);
    }
  }
  return result;
}

PugiXmlNodeReader::PugiXmlNodeReader(const std::string& file_name) {
  if (!file_name.empty()) load(file_name);
}

bool PugiXmlNodeReader::load(const std::string& file_name, platform::FileSteps* steps) {
  std::string error;
  const pugi::xml_parse_result result = read_xml_file(file_name, *this, error, steps);
  status_ = result.status;
  not_xml_ = result.status == pugi::status_no_document_element && !error.empty();
  if (result.status == pugi::status_file_not_found) {
    // Forgets the encoding of an earlier load, so that the next save does not reuse it for a new
    // file.
    encoding_ = pugi::encoding_auto;
    return true;
  }
  // A document without elements is what an emptied property tree saves; it
  // reads back as an empty document, and so does a file of text without
  // markup, which not_xml() tells apart.
  if (!result && result.status != pugi::status_no_document_element) {
    // By now last_status() and not_xml() already describe this load, while encoding_ still has its
    // earlier value.
    const std::string message = "Error loading " + file_name + " error offset: " + std::to_string(result.offset) +
                                " error description: " + (error.empty() ? result.description() : error);
    throw_runtime_error(NURAX_HERE, message.c_str());
  }
  encoding_ = result.encoding;
  return true;
}

std::string PugiXmlNodeReader::save_to_string() const {
  StringWriter writer;
  // The base class has to be named, because this class's own save hides the pugixml overloads.
  pugi::xml_document::save(writer, "  ", pugi::format_indent | pugi::format_write_bom, encoding_);
  // The returned object is a member of a local, which the language does not move from by itself.
  return std::move(writer.bytes);
}

bool PugiXmlNodeReader::save(const std::string& file_name) const {
  std::string error;
  // The directories come first, since the replacement needs a place to write. If they cannot be
  // made, error stays empty and the log line ends after the file name.
  if (create_directories_for(file_name) && Lark::ReplaceFileContents(file_name, save_to_string(), error)) return true;
  io::log_error.message() << "cannot save " << file_name << (error.empty() ? "" : ": ") << error;
  return false;
}

pugi::xml_node PugiXmlNodeReader::node(const std::string& path) const {
  const std::vector<std::string_view> names = split_names(path);
  for (std::string_view name : names) {
    if (name.empty()) return {};
  }
  return find_path(*this, names, 0);
}

bool PugiXmlNodeReader::attribute(const std::string& path, const std::string& name, std::wstring& out) const {
  // A missing element gives an empty node, whose attribute is empty as well, so one test covers
  // both cases and out stays untouched.
  const pugi::xml_attribute found = node(path).attribute(name.c_str());
  if (!found) return false;
  out = to_wide(found.value());
  return true;
}

void PugiXmlNodeReader::remove_attribute(const std::string& path, const std::string& name) {
  pugi::xml_node element = node(path);
  // Removes the first attribute of that name only; repeated set_attribute calls may have left
  // more.
  if (element) element.remove_attribute(name.c_str());
}

pugi::xml_node PugiXmlNodeReader::make_node(const std::string& path) {
  const std::vector<std::string_view> names = split_names(path);
  pugi::xml_node current = *this;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) return {};
    // The last name never looks for an existing element: making "list/item" twice gives one "list"
    // with two "item" elements.
    pugi::xml_node next = i + 1 < names.size() ? child_element(current, names[i]) : pugi::xml_node();
    current = next ? next : append_element(current, names[i]);
  }
  return current == *this ? pugi::xml_node() : current;
}

void PugiXmlNodeReader::set_attribute(const std::string& path, const std::string& name, const std::wstring& text) {
  // To replace a value, call remove_attribute first: attribute() reads the first one of a name,
  // and this appends another behind it.
  pugi::xml_node element = node(path);
  if (!element) element = make_node(path);
  if (element) element.append_attribute(name.c_str()).set_value(to_narrow(text).c_str());
}

pugi::xml_node PugiXmlNodeReader::make_indexed_node(const std::string& path) {
  std::vector<IndexedName> names;
  for (std::string_view text : split_names(path, "/\\")) {
    // Every name is parsed before anything is appended, so a malformed path leaves the document
    // unchanged.
    if (!parse_indexed_name(text, names.emplace_back())) return {};
  }
  return make_indexed_node(names);
}

pugi::xml_node PugiXmlNodeReader::make_indexed_node(const std::vector<IndexedName>& names) {
  pugi::xml_node current = *this;
  for (const IndexedName& step : names) {
    // Repeated for callers that pass their own list. Here a bad step comes to light only when
    // reached, and elements made for earlier steps stay.
    if (step.name.empty() || step.position < 1 || step.position > max_position) return {};
    int seen = 0;
    pugi::xml_node found;
    for (pugi::xml_node child : current.children()) {
      // Only elements of the wanted name raise the count, so others may stand between them.
      if (is_element_named(child, step.name) && ++seen == step.position) {
        found = child;
        break;
      }
    }
    // Members missing before the wanted position are created empty, in order.
    while (!found) {
      const pugi::xml_node added = append_element(current, step.name);
      // Without this exit, a parent that accepts no children would keep the loop running forever.
      if (!added) return {};
      if (++seen == step.position) found = added;
    }
    current = found;
  }
  // An empty list takes no step and gives an empty node instead of the document itself.
  return current == *this ? pugi::xml_node() : current;
}

}  // namespace nurax::lark::xml
