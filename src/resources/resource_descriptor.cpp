/*
 * Joins type, id and extra into the key, which relies on key_ being declared after the three
 * members it reads.
 */
#include "resources/resource_descriptor.h"

#include <utility>

namespace nurax::resources {

ResourceDescriptor::ResourceDescriptor(std::string type, std::string id, std::string extra)
    : type_(std::move(type)), id_(std::move(id)), extra_(std::move(extra)), key_(make_key(type_, id_, extra_)) {}

std::string ResourceDescriptor::make_key(const std::string& type, const std::string& id, const std::string& extra) {
  std::string key;
  // The 8 bytes are the two four-character separators.
  key.reserve(type.size() + id.size() + extra.size() + 8);
  key.append(type).append("_f?_").append(id).append("_o?_").append(extra);
  return key;
}

}  // namespace nurax::resources
