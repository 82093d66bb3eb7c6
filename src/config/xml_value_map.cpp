/*
 * Flattens an XML file into a map from numbered attribute path to text. Loading empties the map,
 * then walks the parser's items one by one: a start tag with attributes gets a numbered path under
 * which they are stored, and an end tag makes the members inside the closed element count from 1
 * again. The numbering exists twice, as two functions over a caller's counters and as a class that
 * keeps the open path between calls, and both must give the same paths. The class needs the tags
 * in file order, since each call builds on the path left by the last.
 */
#include "config/xml_value_map.h"

#include <algorithm>
#include <string_view>

#include "config/number_text.h"
#include "config/xml_parser.h"
#include "foundation/log/log.h"
#include "foundation/text.h"

namespace nurax::lark {

namespace {

const LogChannel value_map_log("config", log_error_flag, 0);

// Whether the closed path occurs in the counter's path with at least one
// more character after it.
bool reaches(const std::string& path, const std::string& closed_path) {
  // A match at the very end does not count, so a path never reaches itself. Matches ignore name
  // borders: closed "r/list" reaches "r/list/item." and "r/list2/item." too.
  for (std::size_t at = path.find(closed_path); at != std::string::npos; at = path.find(closed_path, at + 1)) {
    if (at + closed_path.size() < path.size()) return true;
  }
  return false;
}

}  // namespace

bool XmlValueMap::load(const char* file_name) {
  values_.clear();
  loaded_ = false;
  Lark::XMLParser parser;
  const bool opened = file_name && parser.OpenFile(file_name);
  if (opened) read_xml(parser);
  // Tested after the reading because going over a limit must also undo the values stored before
  // it. loaded_ is still false here.
  if (parser.mOverLimit) {
    values_.clear();
    value_map_log.message() << "'" << file_name << "' is refused: " << to_narrow(parser.mErrorText);
    return false;
  }
  loaded_ = opened;
  return loaded_;
}

void XmlValueMap::read_xml(Lark::XMLParser& parser) {
  XmlPathNumbering numbering;
  Lark::XMLElement item;
  while (parser.NextElement(&item)) {
    if (item.mType == Lark::XMLElement::TYPE_END) {
      numbering.end(to_narrow(item.mSection));
      continue;
    }
    // A list member without attributes is not counted: if the first "item." is bare, the second,
    // with attributes, gets 00001.
    if (item.mType != Lark::XMLElement::TYPE_START || item.mAttributes.empty()) continue;
    std::string prefix = numbering.start(to_narrow(item.mSection), to_narrow(item.mValue)) + "/@";
    // Cuts through the first '/': section "r" and name "level" give "r/level/@", kept as
    // "level/@". With an empty section the path starts with '/', so the attributes of "r" itself
    // are stored under "r/@".
    prefix.erase(0, prefix.find('/') + 1);
    for (const auto& [name, value] : item.mAttributes) values_[prefix + to_narrow(name)] = to_narrow(value);
  }
}

std::string XmlValueMap::get(const char* key, const std::string& default_value) const {
  const ConfigAttribute* value = find(key);
  return value ? value->text() : default_value;
}

// The pointer leads into the map, so it is good only until the next load clears it.
const ConfigAttribute* XmlValueMap::find(const char* key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::string xml_indexed_path(const std::string& raw_path, XmlIndexCounters& counters) {
  if (raw_path.empty()) return raw_path;
  // Raised before the walk so that the path's own name gets the new count: the second
  // "r/list/item." gives "r/list/item.00002", and "r/list/item./sub" after it gives
  // "r/list/item.00002/sub".
  if (raw_path.back() == '.') ++counters[raw_path];
  std::string indexed;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = raw_path.find('/', start);
    const std::size_t name_end = end == std::string::npos ? raw_path.size() : end;
    indexed.append(raw_path, start, name_end - start);
    const auto counter = counters.find(raw_path.substr(0, name_end));
    if (counter != counters.end()) indexed += format_number5(counter->second);
    if (end == std::string::npos) return indexed;
    indexed += '/';
    start = end + 1;
  }
}

void xml_reset_indices(const std::string& closed_path, XmlIndexCounters& counters) {
  std::erase_if(counters, [&](const auto& entry) { return reaches(entry.first, closed_path); });
}

void XmlPathNumbering::append_name(const std::string& raw_path, std::size_t begin, std::size_t end,
                                   std::string& numbered) const {
  numbered.append(raw_path, begin, end - begin);
  // Looked up by the whole raw path up to end, not by the name alone, so that "item." in two
  // different lists has two counts.
  const auto counter = counters_.find(std::string_view(raw_path).substr(0, end));
  if (counter != counters_.end()) numbered += format_number5(counter->second);
}

std::string XmlPathNumbering::start(const std::string& section, const std::string& name) {
  // The names of the section that are numbered already stay, unless the
  // section left them since.
  const std::size_t common = static_cast<std::size_t>(
      std::mismatch(raw_.begin(), raw_.end(), section.begin(), section.end()).first - raw_.begin());
  while (!levels_.empty()) {
    const std::size_t end = levels_.back().raw_end;
    // Equal characters are not enough, the name must end there too: "r/list" and "r/list2" share
    // six characters, but the level of "list" has to go.
    if (end <= common && (end == section.size() || section[end] == '/')) break;
    levels_.pop_back();
  }
  numbered_.resize(levels_.empty() ? 0 : levels_.back().numbered_end);
  // A counter of a name in the open section cannot change while it is open
  // (a new counter's path is longer, an end tag reaches only longer paths),
  // so the new names are numbered once.
  while (levels_.empty() || levels_.back().raw_end < section.size()) {
    // An empty section gives one level with an empty name ending at 0, which stops the loop; a
    // later section "r" drops it again.
    const std::size_t begin = levels_.empty() ? 0 : levels_.back().raw_end + 1;
    const std::size_t slash = section.find('/', begin);
    const std::size_t end = slash == std::string::npos ? section.size() : slash;
    if (!levels_.empty()) numbered_ += '/';
    append_name(section, begin, end, numbered_);
    // For "r/list/item." with count 1 the level ends at 12 in the raw text and at 17 in the
    // numbered one.
    levels_.push_back(Level{end, numbered_.size()});
  }
  raw_ = section;

  const std::string raw_path = section + "/" + name;
  if (raw_path.back() == '.') {
    const auto [counter, added] = counters_.try_emplace(raw_path, 0);
    ++counter->second;
    if (added && (section.empty() || name.find('/') != std::string::npos)) irregular_.insert(raw_path);
  }
  // A copy, because numbered_ stands for the section alone. A name holding '/' is numbered piece
  // by piece: "a/b." in "r" gives "r/a/b.00001".
  std::string numbered = numbered_;
  for (std::size_t begin = section.size() + 1;;) {
    const std::size_t slash = raw_path.find('/', begin);
    const std::size_t end = slash == std::string::npos ? raw_path.size() : slash;
    numbered += '/';
    append_name(raw_path, begin, end, numbered);
    if (slash == std::string::npos) return numbered;
    begin = slash + 1;
  }
}

void XmlPathNumbering::end(const std::string& section) {
  // Every counter below the closed element and of siblings whose names
  // extend its name starts with its path...
  for (auto it = counters_.lower_bound(section);
       it != counters_.end() && it->first.compare(0, section.size(), section) == 0;) {
    if (it->first.size() == section.size()) {
      ++it;
      continue;
    }
    // Both containers must drop a path together: the loop below erases what counters_.find
    // returns, which has to exist for each path in irregular_.
    irregular_.erase(it->first);
    it = counters_.erase(it);
  }
  // ...and only the irregular ones can hold it elsewhere: any other
  // counter's path is an open path, '/', and a name without '/'.
  for (auto it = irregular_.begin(); it != irregular_.end();) {
    if (reaches(*it, section)) {
      counters_.erase(counters_.find(*it));
      it = irregular_.erase(it);
    } else {
      ++it;
    }
  }
  // The closed element's level must go even though its next sibling may have the same raw path:
  // start() compares raw text only and would keep the old number.
  const std::size_t slash = section.rfind('/');
  const std::size_t open_end = slash == std::string::npos ? 0 : slash;
  while (!levels_.empty() && levels_.back().raw_end > open_end) levels_.pop_back();
  raw_.resize(levels_.empty() ? 0 : levels_.back().raw_end);
  numbered_.resize(levels_.empty() ? 0 : levels_.back().numbered_end);
}

}  // namespace nurax::lark
