// The property manager of one XML property file. Elements stand for path
// segments and attributes for properties; elements named "item." are list
// members, numbered "item.00001", "item.00002", ... in property paths.
#pragma once

#include <string>

#include "config/property_manager.h"

namespace nurax::lark {

class LarkPropertyManager : public properties::PropertyManager {
 public:
  LarkPropertyManager() = default;
  // Saves while this class's save_file can still be reached.
  ~LarkPropertyManager() override;

 protected:
  // A missing file gives an empty tree; a malformed one raises the node
  // reader's loading error.
  void load_file(const std::string& file_name) override;
  // Writes the nodes in path order through "<file>.tmp", keeping the
  // previous file as "<file>.bak". On failure the file stays as it was,
  // the message box "Properties was not saved: <file>" is shown, and the
  // answer is false.
  [[nodiscard]] bool save_file(const std::string& file_name) override;
};

}  // namespace nurax::lark
