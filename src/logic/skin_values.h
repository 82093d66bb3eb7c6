// The simulation's read-only window on the skin: the interface a skin plugs in
// through, and the installed main skin.
#pragma once

#include <memory>
#include <string>

namespace nurax::ob::logic {

// The skin values the simulation reads (medal norms, bonus names, the bonus
// word). The skin itself lives far above the simulation; it plugs in here.
class SkinValues {
 public:
  virtual ~SkinValues() = default;
  // The attribute's text at the node, or default_text when the node or the
  // attribute is absent.
  virtual std::string value(const std::string& node, const std::string& attribute,
                            const std::string& default_text) const = 0;
  // The text stored at a skin path; empty when the path is missing.
  virtual std::wstring text(const std::string& path) const = 0;
};

// The application's main skin as the simulation sees it. Until one is
// installed every read gives its default (an empty text).
const SkinValues& skin_values();
// Installs the main skin; null goes back to the empty one.
void set_skin_values(std::shared_ptr<const SkinValues> skin);

}  // namespace nurax::ob::logic
