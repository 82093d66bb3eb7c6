// The game's sound calls: sounds loaded by name and shared through counts
// per sound id, playing sounds addressed by handles counted from 1, music
// files under consecutive music ids. They reach the application object's
// sound manager and music interface; without them they do nothing.
#pragma once

#include <cstdint>
#include <string>

namespace nurax::lark {

// The name's folder, a backslash and its stem (no extension); the stem alone
// without a folder.
std::string sound_file_stem(const std::string& name);

// The sound id of the name, or -1. A name that failed stays missing for
// the run unless insist is set; an insisting load of a missing sound gets a
// silent stand-in (logged), never a file in the data folders.
int load_sound(const std::string& name, bool insist);
void release_sound(int id);
// A new handle, or 0.
int play_sound_id(int id, bool looping);
int play_sound(const std::string& name, bool looping, bool insist);
void stop_sound(int handle);
void set_sound_position(int handle, float seconds);
void fade_out_sound(int handle, bool stop_when_silent, double speed);
void fade_in_sound(int handle, double speed);
void set_sound_volume_percent(int handle, int percent);
void set_sound_volume(int handle, double volume);
std::uint32_t sound_size(int id);
float sound_duration(int id);
void set_sfx_volume_percent(int percent);
void set_music_volume_percent(int percent);

// A new music id, or -1.
int load_music(const std::string& path);
void unload_music(int music_id);
void stop_music(int music_id);
bool is_music_playing(int music_id);
void fade_in_music(int music_id, int offset, double speed, bool no_loop);
void fade_out_music(int music_id, bool stop_when_faded, double speed);
void pause_all_music();
void resume_all_music();

// The loads counted on the id (0 when none).
int sound_reference_count(int id);
// Whether the name failed to load and stays missing.
bool is_sound_missing(const std::string& name);
// Forgets every count, missing name, handle and music id; for when the
// application's sound manager goes away with the instances of the handles.
void reset_named_sounds();

}  // namespace nurax::lark
