/*
 * Ties load_sound and release_sound to the lifetime of a shared holder. ResourceSound loads when
 * constructed, and get_sound_resource hands out its holder, so a sound outlives its resource while
 * a caller keeps it.
 */
#include "framework/sound/resource_sound.h"

#include "foundation/log/log.h"
#include "framework/sound/named_sounds.h"

namespace nurax::lark {

Sound::~Sound() { release_sound(id_); }

ResourceSound::ResourceSound(const std::string& id, const std::string& extra)
    : Resource(id, extra), sound_(std::make_shared<Sound>()) {
  sound_->set_id(load_sound(id, false));
}

std::uint32_t ResourceSound::memory_size() const { return sound_ ? sound_size(sound_->id()) : 0; }

bool ResourceSound::is_empty() const { return !sound_ || sound_->id() == -1; }

// The resource owns one reference itself, so a count above 1 means somebody else has the holder
// too.
bool ResourceSound::is_data_in_use() const { return !sound_ || sound_.use_count() > 1; }

std::shared_ptr<resources::Resource> ResourceSoundLoader::create(const std::string& id, const std::string& extra) {
  return std::make_shared<ResourceSound>(id, extra);
}

std::shared_ptr<Sound> get_sound_resource(resources::ResourceManager& manager, const std::string& name, bool insist) {
  const auto resource = std::dynamic_pointer_cast<ResourceSound>(manager.get(sound_resource_type, name, {}));
  if (!resource) return {};
  if (insist && resource->sound()->id() == -1) {
    default_error_log.message() << "can't load sound: " << name;
  }
  return resource->sound();
}

}  // namespace nurax::lark
