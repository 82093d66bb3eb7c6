/*
 * Turns a file into a tree of shared nodes, edits the tree by path and turns it back into bytes.
 * load calls read_node for one top-level element at a time and notes the encoding, by which
 * to_bytes later picks the header. Lookups by path go down one level per name and take the first
 * sibling of that name. Edits stay in memory until save hands the bytes of to_bytes to the file.
 */
#include "config/xml_document.h"

#include <algorithm>

#include "config/xml_parser.h"
#include "foundation/files/file_functions.h"
#include "foundation/log/log.h"
#include "foundation/text.h"
#include "pak/replace_file.h"

namespace nurax::lark::xml {

namespace {

constexpr const char* line_end = "\r\n";

// Gives one name more than there are separators: "a//b" gives "a", "" and "b", and an empty path
// gives one empty name. find refuses empty names, add_node drops them.
std::vector<std::string> split_names(const std::string& path) {
  std::vector<std::string> names;
  std::string name;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      names.push_back(std::move(name));
      name.clear();
    } else {
      name += c;
    }
  }
  names.push_back(std::move(name));
  return names;
}

NodePtr first_named(const std::vector<NodePtr>& nodes, const std::string& name) {
  for (const NodePtr& node : nodes) {
    if (node->name == name) return node;
  }
  return NodePtr();
}

void indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

void write_node(std::string& out, const Node& node, int depth) {
  if (node.name.empty()) return;
  indent(out, depth);
  out += '<';
  out += node.name;
  if (!node.attributes.empty()) {
    std::vector<const Attribute*> ordered;
    for (const auto& entry : node.attributes) ordered.push_back(&entry.second);
    // Attributes set in code share unordered_last, so the stable sort leaves them in the map's
    // name order. When b and a were read and a is set again, b keeps 0 and comes before a.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Attribute* a, const Attribute* b) { return a->order < b->order; });
    out += line_end;
    for (const Attribute* attribute : ordered) {
      indent(out, depth + 1);
      out += attribute->name + "=\"" + write_escaped(attribute->value) + "\"" + line_end;
    }
    indent(out, depth);
  }
  const bool empty = node.children.empty() && node.text.empty();
  if (empty) out += '/';
  out += '>';
  for (const NodePtr& child : node.children) {
    out += line_end;
    write_node(out, *child, depth + 1);
  }
  if (empty) return;
  // Text goes after all the children, wherever it stood in the file. The line break and blanks put
  // around it do not come back, as the parser drops white space at both ends of a text.
  if (!node.text.empty()) {
    out += line_end;
    indent(out, depth + 1);
    out += write_escaped(node.text);
  }
  out += line_end;
  indent(out, depth);
  out += "</" + node.name + ">";
}

}  // namespace

std::string write_escaped(const std::wstring& text) {
  std::wstring escaped;
  for (wchar_t c : text) {
    switch (c) {
      case L'"':
        escaped += L"&quot;";
        break;
      case L'<':
        escaped += L"&lt;";
        break;
      case L'>':
        escaped += L"&gt;";
        break;
      case L'\'':
        escaped += L"&apos;";
        break;
      case L'&':
        escaped += L"&amp;";
        break;
      // The parser folds unquoted white space into one blank, so a raw line feed in a node's text
      // would come back as a blank.
      case L'\n':
        escaped += L"&cr;";
        break;
      default:
        escaped += c;
    }
  }
  // Narrow text is UTF-8 in either encoding of the file.
  return to_narrow(escaped);
}

const Attribute* Node::find_attribute(const std::string& attribute_name) const {
  const auto it = attributes.find(attribute_name);
  return it == attributes.end() ? nullptr : &it->second;
}

bool Node::attribute(const std::string& attribute_name, std::string& out) const {
  const Attribute* found = find_attribute(attribute_name);
  if (!found) return false;
  out = to_narrow(found->value);
  return true;
}

void Node::set_attribute(const std::string& attribute_name, const std::wstring& value) {
  attributes[attribute_name] = Attribute{attribute_name, value, unordered_last};
}

void Node::set_attribute(const std::string& attribute_name, const std::string& value) {
  set_attribute(attribute_name, to_wide(value));
}

Document::Document(const std::string& file_name) {
  // A file that does not open leaves the document empty, as a missing one.
  if (!file_name.empty()) static_cast<void>(load(file_name));
}

bool Document::load(const std::string& file_name) {
  // Cleared before the file is tried: a failed load leaves no nodes, while encoding keeps its
  // earlier value.
  nodes.clear();
  if (file_name.empty()) return false;
  Lark::LarkXMLParser parser;
  if (!parser.OpenFile(file_name)) return false;
  encoding = parser.GetEncoding() == Lark::XMLParser::Encoding::utf8 ? utf8 : code_page;
  // Reading stops where the parser stops, at the end or at an error.
  while (!parser.mHasFailed) {
    NodePtr node = read_node(parser, nullptr);
    if (!node) break;
    nodes.push_back(node);
  }
  return true;
}

// Builds one top-level element with all it holds and returns it once its end tag closes the last
// open one; the next call goes on from there. Null means the parser stopped before another element
// began. Text outside the elements goes to text_target, or is dropped when that is null.
NodePtr Document::read_node(Lark::XMLParser& parser, Node* text_target) {
  // Iterative, so that deep nesting in a file cannot exhaust the stack: the
  // open elements stand in for the calls.
  std::vector<NodePtr> open;
  Lark::XMLElement item;
  while (parser.NextElement(&item)) {
    Node* target = open.empty() ? text_target : open.back().get();
    switch (item.mType) {
      case Lark::XMLElement::TYPE_TEXT:
        // A later text replaces an earlier one, so an element whose text is split by children
        // keeps the last piece.
        if (target) target->text = item.mValue;
        break;
      case Lark::XMLElement::TYPE_END: {
        if (open.empty()) return NodePtr();
        NodePtr closed = open.back();
        open.pop_back();
        if (open.empty()) return closed;
        open.back()->children.push_back(closed);
        break;
      }
      case Lark::XMLElement::TYPE_START: {
        NodePtr node(new Node(to_narrow(item.mValue)));
        for (const auto* attribute : item.mAttributeOrder) {
          const std::string name = to_narrow(attribute->first);
          const auto order = static_cast<std::int32_t>(node->attributes.size());
          // The parser lists a repeated name once per occurrence, with its last value each time.
          // try_emplace keeps the first place: x, y, x gives x order 0 and y order 1.
          node->attributes.try_emplace(name, Attribute{name, attribute->second, order});
        }
        open.push_back(node);
        break;
      }
      default:
        break;
    }
  }
  // The parser stopped inside elements: they keep what was read.
  while (open.size() > 1) {
    // With a, b and c open, c goes into b, then b into a, and a is returned.
    NodePtr child = open.back();
    open.pop_back();
    open.back()->children.push_back(child);
  }
  return open.empty() ? NodePtr() : open.front();
}

std::string Document::to_bytes() const {
  std::string out;
  // The parser recognises UTF-8 by these three bytes, not by the declaration; without them it
  // would take each byte for a character.
  if (encoding == utf8) out += "\xEF\xBB\xBF";
  out += encoding == utf8 ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          : "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
  out += line_end;
  out += line_end;
  for (const NodePtr& node : nodes) write_node(out, *node, 0);
  return out;
}

bool Document::save(const std::string& file_name) const {
  std::string error;
  // When the folders cannot be made the file is not tried and error stays empty, so the log gives
  // no reason.
  if (create_directories_for(file_name) && Lark::ReplaceFileContents(file_name, to_bytes(), error)) return true;
  io::log_error.message() << "cannot save " << file_name << (error.empty() ? "" : ": ") << error;
  return false;
}

NodePtr Document::find(const std::string& path) const {
  const std::vector<NodePtr>* level = &nodes;
  NodePtr found;
  for (const std::string& name : split_names(path)) {
    if (name.empty()) return NodePtr();
    found = first_named(*level, name);
    if (!found) return NodePtr();
    level = &found->children;
  }
  return found;
}

NodePtr Document::add_node(const std::string& path) {
  std::vector<std::string> names = split_names(path);
  std::erase_if(names, [](const std::string& name) { return name.empty(); });
  std::vector<NodePtr>* level = &nodes;
  NodePtr node;
  for (std::size_t i = 0; i < names.size(); ++i) {
    node = i + 1 < names.size() ? first_named(*level, names[i]) : NodePtr();
    if (!node) {
      node.reset(new Node(names[i]));
      level->push_back(node);
    }
    level = &node->children;
  }
  return node;
}

void Document::set_attribute(const std::string& path, const std::string& name, const std::string& value) {
  NodePtr node = find(path);
  if (!node) node = add_node(path);
  // Null here means the path held no name at all, as "" or "/" do; nothing is set then.
  if (node) node->set_attribute(name, value);
}

std::string Document::attribute_or_default(const std::string& path, const std::string& name,
                                           const std::string& default_value) {
  std::string value;
  // An attribute that is present but empty counts as found: the empty text is returned, not the
  // default.
  if (const NodePtr node = find(path); node && node->attribute(name, value)) return value;
  set_attribute(path, name, default_value);
  return default_value;
}

}  // namespace nurax::lark::xml
