#include "logic/skin_values.h"

namespace nurax::ob::logic {

namespace {

class NoSkin final : public SkinValues {
 public:
  std::string value(const std::string&, const std::string&, const std::string& default_text) const override {
    return default_text;
  }
  std::wstring text(const std::string&) const override { return {}; }
};

std::shared_ptr<const SkinValues>& installed() {
  static std::shared_ptr<const SkinValues> skin;
  return skin;
}

}  // namespace

// A returned reference lasts only as long as its skin: fetch it again after set_skin_values.
const SkinValues& skin_values() {
  static const NoSkin no_skin;
  const std::shared_ptr<const SkinValues>& skin = installed();
  return skin ? *skin : no_skin;
}

void set_skin_values(std::shared_ptr<const SkinValues> skin) { installed() = std::move(skin); }

}  // namespace nurax::ob::logic
