// What the layers below read of the skin, answered by the adapter's skins:
// the campaign model's lookups (holder names, default best-result rows) and
// the simulation's values (medal norms, bonus names, the bonus word).
#pragma once

#include <string>

#include "core/skin_lookup.h"
#include "logic/skin_values.h"

namespace nurax::lark {
class Skin;
}

namespace nurax::ob::gui {

class LarkSkinLookup : public core::SkinLookup {
 public:
  // The skin must outlive the lookup.
  explicit LarkSkinLookup(lark::Skin& skin) : skin_(skin) {}

  std::wstring text(const std::string& path) const override;
  bool attribute_exist(const std::string& path, const std::string& name) const override;
  int int_value(const std::string& path, const std::string& name) const override;

 private:
  lark::Skin& skin_;
};

// The main skin of the moment (lark::skin()); defaults while there is none.
class MainSkinValues : public logic::SkinValues {
 public:
  std::string value(const std::string& node, const std::string& attribute,
                    const std::string& default_text) const override;
  std::wstring text(const std::string& path) const override;
};

}  // namespace nurax::ob::gui
