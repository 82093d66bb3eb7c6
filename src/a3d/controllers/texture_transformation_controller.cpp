/*
 * Builds a map's texture matrix from five channels, offset u and v, scale u and v, and angle, and
 * hands it to the target. A channel comes from its track when that has keys and from its fixed
 * value otherwise. Applying goes from the clock through local_time to compute, and the result is
 * also kept in the controller. The local time depends on begin and end, so update_range has to run
 * after the tracks change; loading does this itself.
 */
#include "a3d/controllers/texture_transformation_controller.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "a3d/objects/map.h"
#include "foundation/stream/stream.h"

namespace nurax::lark::a3d {

namespace {

// Where a range starts before any track has widened it.
constexpr float range_begin_without_tracks = 100000.0f;
// The centre the texture turns and scales about.
constexpr float centre = 0.5f;

// Stepped tracks take part in the range even without keys.
template <class Track>
constexpr bool range_counts_empty_tracks = std::is_same_v<Track, DiscreteFloatTrack>;

template <class Track>
float channel(const Track& track, float fixed, float time) {
  return track.keys().empty() ? fixed : track.value_at(time);
}

}  // namespace

template <class Track>
void BasicTextureTransformationController<Track>::save(io::OStream& out) const {
  Controller::save(out);
  for (const Track* track : {&offset_u_keys_, &offset_v_keys_, &scale_u_keys_, &scale_v_keys_, &angle_keys_}) {
    track->save(out);
  }
  out.write_value(offset_u_).write_value(offset_v_).write_value(scale_u_).write_value(scale_v_).write_value(angle_);
}

template <class Track>
void BasicTextureTransformationController<Track>::load(io::IStream& in) {
  Controller::load(in);
  for (Track* track : {&offset_u_keys_, &offset_v_keys_, &scale_u_keys_, &scale_v_keys_, &angle_keys_}) {
    track->load(in);
  }
  in.read_value(offset_u_).read_value(offset_v_).read_value(scale_u_).read_value(scale_v_).read_value(angle_);
  update_range();
}

template <class Track>
void BasicTextureTransformationController<Track>::apply(float time) {
  if (!active()) return;
  // The matrix is stored before the target is looked at, so texture_matrix() is current even when
  // the target is not a map.
  texture_matrix_ = compute(local_time(time));
  if (auto* map = dynamic_cast<Map*>(target())) map->set_texture_matrix(texture_matrix_);
}

template <class Track>
math::Matrix4 BasicTextureTransformationController<Track>::compute(float time) const {
  const float ou = channel(offset_u_keys_, offset_u_, time);
  const float ov = channel(offset_v_keys_, offset_v_, time);
  const float su = channel(scale_u_keys_, scale_u_, time);
  const float sv = channel(scale_v_keys_, scale_v_, time);
  const float a = channel(angle_keys_, angle_, time);
  math::Matrix4 m = math::Matrix4::identity();
  // Row 2 meets the constant 1 of (u, v, 1, 1), so it holds the shift. The point (offset u + 0.5,
  // offset v + 0.5) moves to the origin here, where turning and scaling leave it, and ends at
  // (0.5, 0.5).
  m.m[2][0] = -ou - centre;
  m.m[2][1] = -ov - centre;
  if (a != 0) {
    const float c = std::cos(-a);
    const float s = std::sin(-a);
    for (auto& row : m.m) {
      // Both old values are needed for both results, so they are copied before row[0] is
      // overwritten. For a quarter turn, c is about 0 and s is -1, and (r0, r1) becomes (r1, -r0).
      const float r0 = row[0];
      const float r1 = row[1];
      row[0] = r0 * c - r1 * s;
      row[1] = r0 * s + r1 * c;
    }
  }
  if (su != 1 || sv != 1) m.scale(math::Vector4(su, sv, 1, 1));
  m.m[2][0] += centre;
  m.m[2][1] += centre;
  return m;
}

template <class Track>
void BasicTextureTransformationController<Track>::update_range() {
  range_begin_ = range_begin_without_tracks;
  range_end_ = 0;
  for (const Track* track : {&offset_u_keys_, &offset_v_keys_, &scale_u_keys_, &scale_v_keys_, &angle_keys_}) {
    // A blended track without keys takes its channel from the fixed value, so its stored times
    // must not stretch the range. Tracks spanning 2 to 5 and 3 to 9 give 2 to 9.
    if (!range_counts_empty_tracks<Track> && track->keys().empty()) continue;
    range_begin_ = std::min(range_begin_, track->first_time());
    range_end_ = std::max(range_end_, track->last_time());
  }
  set_begin(range_begin_);
  set_end(range_end_);
}

// These must stay below the member definitions: an explicit instantiation covers only members
// already defined at that point.
template class BasicTextureTransformationController<LinearFloatTrack>;
template class BasicTextureTransformationController<DiscreteFloatTrack>;

}  // namespace nurax::lark::a3d
