// Sounds as managed resources of the type "nurax::lark::sound": a shared
// holder of a sound id that releases it when its last owner lets go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "resources/resource.h"
#include "resources/resource_loader.h"
#include "resources/resource_manager.h"

namespace nurax::lark {

inline constexpr const char* sound_resource_type = "nurax::lark::sound";

class Sound {
 public:
  explicit Sound(int id = -1) : id_(id) {}
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  int id() const { return id_; }
  void set_id(int id) { id_ = id; }

 private:
  int id_;
};

class ResourceSound : public resources::Resource {
 public:
  // Loads the sound named by the id text (missing: the holder keeps -1).
  ResourceSound(const std::string& id, const std::string& extra);

  std::uint32_t memory_size() const override;
  bool is_empty() const override;
  bool is_data_in_use() const override;
  void reload_if_changed() override {}

  const std::shared_ptr<Sound>& sound() const { return sound_; }

 private:
  std::shared_ptr<Sound> sound_;
};

class ResourceSoundLoader : public resources::ResourceLoader {
 public:
  std::shared_ptr<resources::Resource> create(const std::string& id, const std::string& extra) override;
};

// The holder of the name's resource from the manager; empty when the
// manager gives no sound resource. An insisting request for a missing sound
// is logged (the resource stays empty in this run; no file is written).
std::shared_ptr<Sound> get_sound_resource(resources::ResourceManager& manager, const std::string& name, bool insist);

}  // namespace nurax::lark
