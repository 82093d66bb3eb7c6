// nurax::lark::ResourceA3d: an ".a3d" animation served as an
// "a3d::animation" resource of the group resource manager and read again
// into the same object when its file changes. The animation layer supplies
// the reading through A3dFunctions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/resource/resource_file_watch.h"
#include "resources/resource.h"
#include "resources/resource_loader.h"
#include "resources/resource_manager.h"

namespace nurax::lark {

namespace a3d {
class Animation;
}

struct A3dFunctions {
  // A new animation read from the file with the default loader and the
  // load flag 2; empty when the file cannot be read.
  std::function<std::shared_ptr<a3d::Animation>(const std::string& path)> load;
  // Reads the file again into the same animation, same loader and flag.
  std::function<void(a3d::Animation& animation, const std::string& path)> reload;
  // The animation's estimated size in bytes.
  std::function<std::uint32_t(const a3d::Animation& animation)> memory_size;
};

class ResourceA3d : public resources::Resource {
 public:
  static constexpr const char* type_name = "a3d::animation";

  ResourceA3d(const std::string& id, const std::string& extra, const A3dFunctions& functions);

  std::uint32_t memory_size() const override;
  bool is_empty() const override { return !animation_; }
  bool is_data_in_use() const override { return animation_.use_count() > 1; }
  void reload_if_changed() override { watch_.Check(); }
  void reload();

  const std::shared_ptr<a3d::Animation>& animation() const { return animation_; }

 private:
  A3dFunctions functions_;
  std::shared_ptr<a3d::Animation> animation_;
  Lark::ResourceFileWatch watch_;
};

class ResourceA3dLoader : public resources::ResourceLoader {
 public:
  explicit ResourceA3dLoader(A3dFunctions functions) : functions_(std::move(functions)) {}
  std::shared_ptr<resources::Resource> create(const std::string& id, const std::string& extra) override {
    return std::make_shared<ResourceA3d>(id, extra, functions_);
  }

 private:
  A3dFunctions functions_;
};

// The animation of the path's "a3d::animation" resource; empty without a
// manager, when it holds none or is of another class. The form without a
// manager uses the process's application's.
std::shared_ptr<a3d::Animation> get_a3d_resource(resources::ResourceManager* manager, const std::string& path);
std::shared_ptr<a3d::Animation> get_a3d_resource(const std::string& path);

}  // namespace nurax::lark
