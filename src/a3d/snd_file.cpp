#include "a3d/snd_file.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace nurax::lark::a3d {

namespace {

using SoundPtr = boost::shared_ptr<Animation::SoundInfo>;

constexpr std::uint32_t long_count_mark = 0xFFFFFFFE;

// e, name, and from e = 2 on start time, loop, fade-in, from e = 3 on stop
// time (loop comes before fade-in).
Animation::SoundInfo read_event(io::IStream& in) {
  Animation::SoundInfo info;
  std::int32_t version = 0;
  in.read_int32(version);
  in.read_string(info.name);
  if (version > 1) in.read_value(info.start_time).read_value(info.loop).read_value(info.fade_in);
  if (version > 2) in.read_value(info.stop_time);
  return info;
}

// Reads `count` entries while the stream lasts: every entry costs bytes, so
// a damaged count ends with the data.
template <class ReadEntry>
void read_entries(io::IStream& in, std::uint64_t count, std::vector<SoundPtr>& out, ReadEntry read_entry) {
  for (std::uint64_t i = 0; i < count && in.good(); ++i) {
    Animation::SoundInfo info = read_entry();
    if (!in.good()) break;
    out.push_back(SoundPtr(new Animation::SoundInfo(std::move(info))));
  }
}

}  // namespace

void read_sounds(io::IStream& in, Animation& animation) {
  std::int32_t version = 0;
  in.read_int32(version);
  std::vector<SoundPtr> events;
  if (version <= 1) {
    std::int32_t count = 0;
    in.read_int32(count);
    read_entries(in, count > 0 ? static_cast<std::uint64_t>(count) : 0, events, [&in, version] {
      float time = 0;
      in.read_value(time);
      Animation::SoundInfo info;
      if (version <= 0) {
        in.read_string(info.name);
      } else {
        // The body's own time and flags are not used by this version.
        info.name = read_event(in).name;
      }
      info.start_time = time;
      return info;
    });
    std::stable_sort(events.begin(), events.end(),
                     [](const SoundPtr& a, const SoundPtr& b) { return a->start_time < b->start_time; });
  } else if (version == 2) {
    std::uint32_t count = 0;
    in.read_int32(count);
    if (count == long_count_mark) in.read_int32(count);
    read_entries(in, count, events, [&in] { return read_event(in); });
  } else {
    std::int32_t count = 0;
    in.read_int32(count);
    read_entries(in, count > 0 ? static_cast<std::uint64_t>(count) : 0, events, [&in] { return read_event(in); });
  }
  auto& sounds = animation.sounds();
  sounds.insert(sounds.end(), events.begin(), events.end());
  bool loop = animation.is_looping();
  in.read_value(loop);
  animation.set_looping(loop);
}

}  // namespace nurax::lark::a3d
