// Names one resource by type, id and extra text, and gives it the single
// string key that caches, groups and "grm.dat" use.
#pragma once

#include <string>

namespace nurax::resources {

class ResourceDescriptor {
 public:
  ResourceDescriptor() = default;
  ResourceDescriptor(std::string type, std::string id, std::string extra);

  // type + "_f?_" + id + "_o?_" + extra; nothing is escaped, so texts that
  // hold the separators themselves may share a key, and then name one
  // resource.
  static std::string make_key(const std::string& type, const std::string& id, const std::string& extra);

  const std::string& type() const { return type_; }
  const std::string& id() const { return id_; }
  const std::string& extra() const { return extra_; }
  const std::string& key() const { return key_; }

  // Ordered and compared by key alone, byte by byte.
  friend bool operator<(const ResourceDescriptor& a, const ResourceDescriptor& b) { return a.key_ < b.key_; }
  friend bool operator==(const ResourceDescriptor& a, const ResourceDescriptor& b) { return a.key_ == b.key_; }

 private:
  std::string type_;
  std::string id_;
  std::string extra_;
  std::string key_;
};

}  // namespace nurax::resources
