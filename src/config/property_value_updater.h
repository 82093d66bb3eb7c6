// Receivers of changed property values: each parses the new text into one
// value type and hands it to a stored setter (typically a control's
// set_position or set_dimensions).
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "config/property_text.h"

namespace nurax::properties {

class PropertyValueUpdaterBase {
 public:
  virtual ~PropertyValueUpdaterBase() = default;
  // Receives the property's new text.
  virtual void update(const std::string&) {}
};

using PropertyValueUpdaterPtr = boost::shared_ptr<PropertyValueUpdaterBase>;

// T is the setter's parameter: a value type, or a const reference to one.
// A text of the wrong form never reaches the setter (PropertyText::parse);
// an empty setter that would be called raises boost::bad_function_call.
template <class T>
class PropertyValueUpdater : public PropertyValueUpdaterBase {
 public:
  using Value = std::remove_cvref_t<T>;
  using Setter = boost::function<void(T)>;

  explicit PropertyValueUpdater(Setter setter = Setter()) : setter_(std::move(setter)) {}

  void update(const std::string& text) override {
    Value value{};
    if (PropertyText<Value>::parse(text, value)) setter_(value);
  }

  const Setter& setter() const { return setter_; }
  void set_setter(Setter setter) { setter_ = std::move(setter); }

 private:
  Setter setter_;
};

// A new shared updater whose setter is the given function (a bound member
// function of a control, as a rule).
template <class T>
boost::shared_ptr<PropertyValueUpdater<const T&>> make_value_updater(boost::function<void(const T&)> setter) {
  return boost::make_shared<PropertyValueUpdater<const T&>>(std::move(setter));
}

}  // namespace nurax::properties
