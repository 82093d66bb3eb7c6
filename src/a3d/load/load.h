// Loading an ".a3d" animation with its textures, its ".snd" sound events
// and the sounds they name.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "a3d/animation.h"
#include "a3d/load/animation_loader.h"

namespace nurax::lark::a3d {

// False when the ".a3d" file is missing or cannot be opened (the animation
// stays as it was); true otherwise, whatever the ".snd" file did. A damaged
// file fills the animation partly.
[[nodiscard]] bool load(Animation& animation, const std::string& path, std::int32_t report_mode,
                        AnimationLoaderBase& loader);
[[nodiscard]] bool load(Animation& animation, const std::string& path, std::int32_t report_mode);
// A new animation, or null on failure.
boost::shared_ptr<Animation> load(const std::string& path, std::int32_t report_mode, AnimationLoaderBase& loader);
boost::shared_ptr<Animation> load(const std::string& path, std::int32_t report_mode);

// The sound ids of the events: "name_0", "name_1", ... while one of them
// exists (any of ".wav", ".ogg", ".mp3", ".au"), else the plain name. An
// event whose name contains "loop" (any case) loops and fades in.
void load_event_sounds(Animation& animation, const std::string& folder);

}  // namespace nurax::lark::a3d
