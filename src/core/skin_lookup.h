// What the campaign model reads from the skin: display names of record
// holders and the default rows of the best-results table. The skin lives in
// a higher layer; the screens hand an implementation over it to the calls
// that need one.
#pragma once

#include <string>

namespace nurax::ob::core {

class SkinLookup {
 public:
  virtual ~SkinLookup() = default;

  // The text at a path (an element's text, or an attribute after "/@"); the
  // path itself when it is absent.
  virtual std::wstring text(const std::string& path) const = 0;
  // True when the element at the path has the attribute.
  virtual bool attribute_exist(const std::string& path, const std::string& name) const = 0;
  // The attribute read as a number and truncated; raises when it is absent
  // or not a number.
  virtual int int_value(const std::string& path, const std::string& name) const = 0;
};

}  // namespace nurax::ob::core
