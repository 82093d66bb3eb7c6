// An editable XML document over pugixml: loaded through the archive layer,
// looked up and built by '/'-separated element paths, and saved in the
// encoding it was read in. The skin's texts and the property files use it.
//
// pugixml is built for narrow UTF-8 text here; names are narrow text (the
// ANSI code page is UTF-8) and attribute values are wide, converted at this
// boundary.
#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/file_steps.h"

namespace nurax::lark::xml {

// Reads the file through the archive layer (from the disk through steps,
// null for the host's, when the archive does not hold it) and parses it
// with pugixml's default options and automatic encoding detection, within
// the framework parser's limits (Lark::max_xml_file_size, max_xml_depth). A
// missing file gives status_file_not_found and leaves the document alone;
// one that cannot be read gives status_io_error, one over a limit
// status_internal_error and an empty document, each with the reason in
// error. A file of text or NUL bytes without any element (no XML at all)
// gives status_no_document_element with the reason in error; a document
// that only lacks elements gives it with no error.
pugi::xml_parse_result read_xml_file(const std::string& file_name, pugi::xml_document& document, std::string& error,
                                     platform::FileSteps* steps = nullptr);

class PugiXmlNodeReader : public pugi::xml_document {
 public:
  // One step of an indexed path: the position-th child element (from 1) of
  // that name.
  struct IndexedName {
    std::string name;
    int position = 1;
  };
  // The highest position an indexed path may ask for (list members carry
  // five digits).
  static constexpr int max_position = 99999;

  // Loads the file when the name is not empty.
  explicit PugiXmlNodeReader(const std::string& file_name = std::string());

  // A missing file is no error (the document stays as it was and a later
  // save writes UTF-8), nor is a file without elements (an empty document;
  // see not_xml);
  // a malformed one, one that cannot be read and one over the limits raise
  // std::runtime_error "Error loading <name> error offset: <n> error
  // description: <text>". Null steps are the host's.
  bool load(const std::string& file_name, platform::FileSteps* steps = nullptr);
  // What the last load found.
  pugi::xml_parse_status last_status() const { return status_; }
  // Whether the last load found text or NUL bytes without any element: a
  // file that is no XML at all, read as an empty document.
  bool not_xml() const { return not_xml_; }
  // Writes the document whole (two-blank indentation, a byte-order mark,
  // the encoding it was read in) through a temporary file; false, logged,
  // when it cannot be written.
  [[nodiscard]] bool save(const std::string& file_name) const;
  // The bytes save writes.
  std::string save_to_string() const;

  // The first element at the path (the first name is a top-level
  // element's), or an empty node; an empty name finds nothing.
  pugi::xml_node node(const std::string& path) const;
  // False when the element or the attribute is missing.
  bool attribute(const std::string& path, const std::string& name, std::wstring& out) const;
  void remove_attribute(const std::string& path, const std::string& name);
  // Takes the first child element of each name but the last, appending one
  // when missing, and always appends a new last element. An empty name
  // gives an empty node (what was appended before it stays).
  pugi::xml_node make_node(const std::string& path);
  // Appends an attribute to the element at the path (made when missing)
  // without looking for one of that name; nothing for a path that cannot
  // be made.
  void set_attribute(const std::string& path, const std::string& name, const std::wstring& text);
  // '\' counts as '/' here. Names may end in one position in brackets, as
  // in "group[3]": at each step the element of that position is taken, and
  // elements of that name are appended until it exists. Names without a
  // position take the first one. An empty name, or a position that is not a
  // number from 1 to max_position, gives an empty node.
  pugi::xml_node make_indexed_node(const std::string& path);
  pugi::xml_node make_indexed_node(const std::vector<IndexedName>& names);

  pugi::xml_encoding encoding() const { return encoding_; }

 private:
  pugi::xml_encoding encoding_ = pugi::encoding_auto;
  pugi::xml_parse_status status_ = pugi::status_ok;
  bool not_xml_ = false;
};

}  // namespace nurax::lark::xml
