/*
 * Fills an animation from its file, then loads its textures, then its sound events; the later
 * steps walk objects and events already read, so the order matters. One overload does the work,
 * and the others supply a default loader, a new animation or both. Only an animation file that is
 * missing or cannot be opened makes a load fail.
 */
#include "a3d/load/load.h"

#include <locale>
#include <optional>
#include <string_view>

#include "a3d/a3d_file.h"
#include "a3d/load/a3d_load_log.h"
#include "a3d/load/data_files.h"
#include "a3d/load/load_textures.h"
#include "a3d/snd_file.h"
#include "foundation/files/data_path.h"
#include "foundation/files/path.h"
#include "foundation/text.h"
#include "framework/sound/named_sounds.h"
#include "pak/pak_functions.h"
#include "pak/pak_ifstream.h"

namespace nurax::lark::a3d {

namespace {

constexpr const char* sound_extensions[] = {".wav", ".ogg", ".mp3", ".au"};

// Stops at the first extension that exists. Which one it was is not passed on: load_sound gets the
// path without an extension.
bool sound_file_exists(const std::string& folder, const std::string& base) {
  for (const char* extension : sound_extensions) {
    if (data_file_exists(folder, base + extension)) return true;
  }
  return false;
}

// The id is released with the last holder of the event's entry.
boost::shared_ptr<const std::int32_t> held_sound(std::int32_t id) {
  // Copies of the pointer share one id, so release_sound runs once, and before the delete because
  // it reads the id from the held integer.
  return boost::shared_ptr<const std::int32_t>(new std::int32_t(id), [](const std::int32_t* held) {
    release_sound(*held);
    delete held;
  });
}

void add_sound(Animation::SoundInfo& info, const std::string& folder, const std::string& base) {
  const std::optional<std::string> path = data_file_path(folder, base);
  if (!path) return;
  const std::int32_t id = load_sound(*path, true);
  // An id of -1 adds nothing; if the list stays empty, load_event_sounds falls back to the plain
  // name.
  if (id != -1) info.sounds.push_back(held_sound(id));
}

}  // namespace

void load_event_sounds(Animation& animation, const std::string& folder) {
  const std::locale locale;
  for (const auto& info : animation.sounds()) {
    if (!info) continue;
    if (to_lower_copy(info->name, locale).find("loop") != std::string::npos) {
      info->fade_in = true;
      info->loop = true;
    }
    // Counts up to the first gap: with step_0, step_1 and step_3 present, i = 2 ends the loop and
    // step_3 is not used. A file that exists but fails to load does not end it.
    for (std::int32_t i = 0;; ++i) {
      const std::string base = info->name + "_" + std::to_string(i);
      if (!sound_file_exists(folder, base)) break;
      add_sound(*info, folder, base);
    }
    if (!info->sounds.empty()) continue;
    // A missing sound gets no stand-in file: the event stays silent.
    if (sound_file_exists(folder, info->name)) {
      add_sound(*info, folder, info->name);
    } else {
      a3d_load_log.message() << "Sound not found: " << (folder.empty() ? info->name : folder + "/" + info->name);
    }
  }
}

bool load(Animation& animation, const std::string& path, std::int32_t report_mode, AnimationLoaderBase& loader) {
  if (!Lark::PakFileExists(path.c_str())) return false;
  PakIFStream in(path);
  if (!in.is_open()) return false;
  std::string_view folder_view;
  std::string_view stem;
  std::string_view extension;
  // For "fx/fire.a3d" the folder is "fx" and the stem "fire": textures are looked up under "fx/"
  // and the events come from "fx/fire.snd".
  split_path(path, folder_view, stem, extension);
  const std::string folder(folder_view);
  read_animation(in, animation);
  load_textures(animation, loader, folder.empty() ? folder : folder + "/", report_mode);
  in.close();
  const std::optional<std::string> sound_path = resolve_data_path(folder, std::string(stem) + ".snd");
  if (!sound_path) return true;
  PakIFStream sounds(*sound_path);
  if (!sounds.is_open()) return true;
  read_sounds(sounds, animation);
  sounds.close();
  load_event_sounds(animation, folder);
  return true;
}

bool load(Animation& animation, const std::string& path, std::int32_t report_mode) {
  DefaultAnimationLoader loader;
  return load(animation, path, report_mode, loader);
}

boost::shared_ptr<Animation> load(const std::string& path, std::int32_t report_mode, AnimationLoaderBase& loader) {
  boost::shared_ptr<Animation> animation(new Animation());
  // A false return comes before anything is read, so the animation dropped here is still empty.
  if (!load(*animation, path, report_mode, loader)) return {};
  return animation;
}

boost::shared_ptr<Animation> load(const std::string& path, std::int32_t report_mode) {
  DefaultAnimationLoader loader;
  return load(path, report_mode, loader);
}

}  // namespace nurax::lark::a3d
