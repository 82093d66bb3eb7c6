#include "config/config_value.h"

#include "foundation/log/log.h"

namespace nurax::lark {

namespace {

const LogChannel demo_warning_log("config", log_warning_flag, 0);

// The recorded texts: numbers as ConfigAttribute writes them (also the older
// two-decimal form), "true" or "false".
template <class T>
bool ParseRecorded(const std::string& text, T& value) {
  return ConfigAttribute::parse(text, value);
}

template <>
bool ParseRecorded<bool>(const std::string& text, bool& value) {
  if (text != "true" && text != "false") return false;
  value = text == "true";
  return true;
}

template <class T>
void Resolve(Lark::DemoState* demo, const std::string& key, T& value) {
  if (demo == nullptr) return;
  if (demo->mRecording) {
    // Full precision, so that a replay runs with exactly the recorded value.
    ConfigAttribute text;
    text = value;
    demo->mDemoValues[key] = text.text();
    return;
  }
  if (!demo->mPlaying) return;
  const auto recorded = demo->mDemoValues.find(key);
  if (recorded == demo->mDemoValues.end()) return;
  if (!ParseRecorded(recorded->second, value)) {
    demo_warning_log.message() << "demo value '" << recorded->second << "' of '" << key
                               << "' is not readable; the configured value is kept";
  }
}

}  // namespace

void resolve_demo_value(Lark::DemoState* demo, const std::string& key, float& value) { Resolve(demo, key, value); }

void resolve_demo_value(Lark::DemoState* demo, const std::string& key, int& value) { Resolve(demo, key, value); }

void resolve_demo_value(Lark::DemoState* demo, const std::string& key, bool& value) { Resolve(demo, key, value); }

}  // namespace nurax::lark
