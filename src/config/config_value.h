// Settings declared where they are used: one static object per key that
// registers with a configuration store before main runs, and makes sure
// when the store is loaded that its key exists, adding its default when not.
#pragma once

#include <string>

#include "config/config.h"
#include "config/demo_state.h"

namespace nurax::lark {

class BasicConfigValue {
 public:
  virtual ~BasicConfigValue() = default;
  // True when the key was missing and this object added its default.
  virtual bool load() = 0;
};

namespace detail {

// The key, the default and the value cached at load time.
template <class T>
class CachedConfigValue : public BasicConfigValue {
 public:
  CachedConfigValue(Config& store, const char* key, const T& default_value)
      : mStore(&store), mDefault(default_value), mValue(), mKey(key) {
    mStore->register_value(this);
  }
  ~CachedConfigValue() override { mStore->unregister_value(this); }
  CachedConfigValue(const CachedConfigValue&) = delete;
  CachedConfigValue& operator=(const CachedConfigValue&) = delete;

  // Adds the default when the store lacks the key, then caches the stored
  // value; a later object with the same key finds it and never uses its own
  // default.
  bool load() override {
    const bool added = !mStore->has(mKey.c_str());
    if (added) mStore->set<T>(mKey.c_str(), mDefault);
    mValue = mStore->get<T>(mKey.c_str(), T());
    return added;
  }

  const std::string& key() const { return mKey; }

 protected:
  Config* mStore;
  T mDefault;
  T mValue;  // zero until loaded
  std::string mKey;
};

}  // namespace detail

// A read-only application setting: its value is read once at load.
template <class T>
class ConfigValueReadOnly : public detail::CachedConfigValue<T> {
 public:
  ConfigValueReadOnly(const char* key, const T& default_value)
      : ConfigValueReadOnly(Config::application(), key, default_value) {}
  ConfigValueReadOnly(Config& store, const char* key, const T& default_value)
      : detail::CachedConfigValue<T>(store, key, default_value) {}

  T value() const { return this->mValue; }
};

// A user setting: only makes sure that its key exists; readers ask the user
// store each time, since the player may change it while the program runs.
template <class T>
class UserConfigValue : public BasicConfigValue {
 public:
  UserConfigValue(const char* key, const T& default_value) : UserConfigValue(Config::user(), key, default_value) {}
  UserConfigValue(Config& store, const char* key, const T& default_value)
      : mStore(&store), mDefault(default_value), mKey(key) {
    mStore->register_value(this);
  }
  ~UserConfigValue() override { mStore->unregister_value(this); }
  UserConfigValue(const UserConfigValue&) = delete;
  UserConfigValue& operator=(const UserConfigValue&) = delete;

  // Always reports a change: the user store is rewritten at every start.
  bool load() override {
    if (!mStore->has(mKey.c_str())) mStore->set<T>(mKey.c_str(), mDefault);
    return true;
  }

  T value() const { return mStore->get<T>(mKey.c_str(), mDefault); }
  const std::string& key() const { return mKey; }
  const T& default_value() const { return mDefault; }

 private:
  Config* mStore;
  T mDefault;
  std::string mKey;
};

// Records value under key while a demo is recorded, or takes the recorded
// text while one plays (a text that does not parse keeps value, logged).
void resolve_demo_value(Lark::DemoState* demo, const std::string& key, float& value);
void resolve_demo_value(Lark::DemoState* demo, const std::string& key, int& value);
void resolve_demo_value(Lark::DemoState* demo, const std::string& key, bool& value);

// A read-only application setting that demos carry: a recording stores the
// value in force, a playback imposes the recorded one (float, int, bool).
template <class T>
class DemoConfigValueReadOnly : public detail::CachedConfigValue<T> {
 public:
  DemoConfigValueReadOnly(const char* key, const T& default_value)
      : DemoConfigValueReadOnly(Config::application(), key, default_value) {}
  DemoConfigValueReadOnly(Config& store, const char* key, const T& default_value)
      : detail::CachedConfigValue<T>(store, key, default_value) {}

  // A value taken afresh from the store is resolved again at its next read
  // (another application of the same process records or plays its own demo).
  bool load() override {
    mResolved = false;
    return detail::CachedConfigValue<T>::load();
  }

  // Resolved against the application's demo state on the first call.
  T value() {
    if (!mResolved) {
      resolve_demo_value(Lark::GetDemoState(), this->mKey, this->mValue);
      mResolved = true;
    }
    return this->mValue;
  }

 private:
  bool mResolved = false;
};

}  // namespace nurax::lark
