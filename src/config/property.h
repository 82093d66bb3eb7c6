// One named text property of a property node.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

namespace nurax::properties {

class Properties;

class Property {
 public:
  Property(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  const std::string& name() const { return name_; }
  const std::string& value() const { return value_; }
  // The node holding the property; null while it belongs to none.
  Properties* owner() const { return owner_; }

  // A text equal to the current one byte for byte changes nothing;
  // otherwise the value is replaced and the owning node told, which runs
  // the value updaters and the manager's listeners.
  void set_value(const std::string& value);

  // A transient property is never written to the property file. Changing
  // the flag marks the owning manager modified.
  void set_transient(bool transient);
  bool is_transient() const { return transient_; }

  // Kept from editing in the developer editor; not stored in the file.
  void set_read_only(bool read_only) { read_only_ = read_only; }
  bool is_read_only() const { return read_only_; }

 private:
  friend class Properties;

  std::string name_;
  std::string value_;
  Properties* owner_ = nullptr;
  bool transient_ = false;
  bool read_only_ = false;
};

using PropertyPtr = boost::shared_ptr<Property>;

}  // namespace nurax::properties
