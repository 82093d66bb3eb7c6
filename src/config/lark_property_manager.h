// The property manager of one XML property file. Elements stand for path
// segments and attributes for properties; elements named "item." are list
// members, numbered "item.00001", "item.00002", ... in property paths.
#pragma once

#include <string>

#include "config/property_manager.h"
#include "platform/file_steps.h"
#include "platform/stored_file_guard.h"

namespace nurax::lark {

class LarkPropertyManager : public properties::PropertyManager {
 public:
  LarkPropertyManager() = default;
  // Saves while this class's save_file can still be reached.
  ~LarkPropertyManager() override;

  // The file steps of loading and saving (tests); null for the host's.
  void set_file_steps(platform::FileSteps* steps) { steps_ = steps; }

 protected:
  // A missing file gives an empty tree, and so does one of text or NUL
  // bytes without any XML (kept aside as "<file>.damaged" before a save replaces it); a
  // malformed one, one that cannot be read and one over the XML limits raise
  // the node reader's loading error.
  void load_file(const std::string& file_name) override;
  // Writes the nodes in path order through a temporary file, keeping the
  // previous file as "<file>.bak". A file that the last load could not read
  // whole is first kept as "<file>.damaged". On failure the file stays as
  // it was, the message box "Properties was not saved: <file>" is shown,
  // and the answer is false.
  [[nodiscard]] bool save_file(const std::string& file_name) override;

 private:
  platform::FileSteps* steps_ = nullptr;
  platform::StoredFileGuard guard_;
};

}  // namespace nurax::lark
