// A small editable XML tree read with the framework's parser: elements are
// found, added and changed by path and the tree is written back as an
// indented file, in UTF-8 with a byte-order mark or, for files read without
// one, under the "windows-1251" declaration. The publisher file uses it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace Lark {
class XMLParser;
}

namespace nurax::lark::xml {

class Node;
using NodePtr = boost::shared_ptr<Node>;

struct Attribute {
  std::string name;
  std::wstring value;
  // Attributes are written in this order: the order of the file for those
  // read, after all of them (unordered_last) for those set later.
  std::int32_t order = 0;
};

class Node {
 public:
  static constexpr std::int32_t unordered_last = 0x7FFFFFFF;
  using Attributes = std::map<std::string, Attribute>;  // by name

  explicit Node(std::string name = std::string()) : name(std::move(name)) {}

  const Attribute* find_attribute(const std::string& attribute_name) const;
  // False when missing; otherwise the value as narrow text.
  bool attribute(const std::string& attribute_name, std::string& out) const;
  // Replaces an attribute of that name; it is written last.
  void set_attribute(const std::string& attribute_name, const std::wstring& value);
  void set_attribute(const std::string& attribute_name, const std::string& value);

  std::string name;
  std::wstring text;
  Attributes attributes;
  std::vector<NodePtr> children;
};

class Document {
 public:
  enum Encoding : int { code_page = 0, utf8 = 1 };

  // Loads the file when the name is not empty.
  explicit Document(const std::string& file_name = std::string());

  // Replaces the tree with the file's; false when it cannot be opened. A
  // parse error ends the reading quietly, keeping what was read.
  [[nodiscard]] bool load(const std::string& file_name);
  // Writes the whole tree through a temporary file (creating the missing
  // folders); false, logged, when the file cannot be written.
  [[nodiscard]] bool save(const std::string& file_name) const;
  // The bytes save writes.
  std::string to_bytes() const;

  // The first node of each name down the path ('\' counts as '/'), starting
  // among the top-level nodes; empty when missing or when a name is empty.
  NodePtr find(const std::string& path) const;
  // Takes the first node of each name but the last (adding one when
  // missing) and always adds a new last node; empty names are skipped.
  NodePtr add_node(const std::string& path);
  // On the node of the path, added when missing.
  void set_attribute(const std::string& path, const std::string& name, const std::string& value);
  // The attribute's value, or the default, which is then set.
  std::string attribute_or_default(const std::string& path, const std::string& name, const std::string& default_value);

  std::vector<NodePtr> nodes;
  int encoding = code_page;

 private:
  NodePtr read_node(Lark::XMLParser& parser, Node* text_target);
};

// The text with '"', '<', '>', '\'', '&' and line feeds written as entities
// that the framework's parser turns back, as narrow text.
std::string write_escaped(const std::wstring& text);

}  // namespace nurax::lark::xml
