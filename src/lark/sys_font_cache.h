// System fonts shared by face name and point size, made once for the
// process's application object.
#pragma once

#include <boost/shared_ptr.hpp>
#include <string>

namespace Lark {
class Font;
}  // namespace Lark

namespace nurax::lark {

class SysFontCache {
 public:
  // The cached font, or a new plain (not bold, italic or underlined) one.
  static boost::shared_ptr<Lark::Font> get(const std::string& name, int size);
  // Drops every font (they hold the application object).
  static void clear();
};

}  // namespace nurax::lark
