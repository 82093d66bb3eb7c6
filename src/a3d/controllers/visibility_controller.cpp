/*
 * Samples a key track to set an object's visibility, and stores that link in a stream. After load
 * has read the track, update_range derives the controller's begin and end from its stored times.
 * set_track leaves the range alone, so code that swaps tracks calls update_range itself.
 */
#include "a3d/controllers/visibility_controller.h"

#include <cstdint>

#include "a3d/objects/object.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"

namespace nurax::lark::a3d {

namespace {

constexpr float range_begin_without_track = 100000.0f;

}  // namespace

template <class Track>
void BasicVisibilityController<Track>::save(io::OStream& out) const {
  Controller::save(out);
  out.write_int32(std::int32_t{0});
  io::write_shared(out, track_);
}

template <class Track>
void BasicVisibilityController<Track>::load(io::IStream& in) {
  Controller::load(in);
  std::int32_t unused = 0;
  // The value is dropped, but its four bytes must be consumed for the track reference to be read
  // from the right place.
  in.read_int32(unused);
  io::read_shared(in, track_);
  update_range();
}

template <class Track>
void BasicVisibilityController<Track>::apply(float time) {
  if (!active()) return;
  const float local = local_time(time);
  if (!track_) return;
  if (auto* object = dynamic_cast<a3d::Object*>(target())) object->set_visibility(track_->value_at(local));
}

template <class Track>
void BasicVisibilityController<Track>::update_range() {
  // Stored times 2 and 5 give the range 2 to 5; without a track the begin, 100000, lies after the
  // end, 0.
  range_begin_ = range_begin_without_track;
  range_end_ = 0;
  if (track_) {
    if (track_->first_time() < range_begin_) range_begin_ = track_->first_time();
    if (track_->last_time() > range_end_) range_end_ = track_->last_time();
  }
  set_begin(range_begin_);
  set_end(range_end_);
}

template class BasicVisibilityController<VisibilityTrack>;
template class BasicVisibilityController<DiscreteVisibilityTrack>;

}  // namespace nurax::lark::a3d
