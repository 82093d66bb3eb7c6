/*
 * Counts the knocks each creature takes by colour and stores the whole medal tally. A knock finds
 * or creates the creature's record, raises one counter and has it graded; forget_region later
 * drops the record through either of its two regions. Records refer to regions weakly, so the
 * tally doesn't keep a creature alive. The write and read methods must agree on field order, which
 * differs from the order of declaration.
 */
#include "logic/game/medals_stats.h"

#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "logic/ball/ball_colour.h"
#include "logic/chain/ostrel_region.h"
#include "logic/counted_io.h"
#include "logic/game/medals.h"

namespace nurax::ob::logic {

MedalId MedalsStats::knock(const boost::weak_ptr<OstrelRegion>& head, const boost::weak_ptr<OstrelRegion>& tail,
                           std::int32_t colour, std::int32_t& count) {
  // The pointer to member is chosen together with the medal kind, so the counter raised below and
  // the norms it is graded against belong to the same colour.
  std::int32_t KnockRecord::*counter = nullptr;
  std::int32_t kind = -1;
  switch (colour) {
    case color_red:
      counter = &KnockRecord::red;
      kind = knock_ostrel_red;
      break;
    case color_grey:
      counter = &KnockRecord::grey;
      kind = knock_ostrel_grey;
      break;
    case color_white:
      counter = &KnockRecord::white;
      kind = knock_ostrel_white;
      break;
    default:
      return {};
  }
  const boost::shared_ptr<OstrelRegion> creature = head.lock();
  // Only the head identifies a creature here; the tail is stored so that forget_region can find
  // the record from that side too.
  auto record = knocks.begin();
  while (record != knocks.end() && record->head.lock() != creature) ++record;
  if (record == knocks.end()) record = knocks.insert(knocks.end(), KnockRecord{head, tail});
  const std::int32_t value = ++((*record).*counter);
  // Exact grading gives each norm's medal once. With a first norm of 3, the third red knock
  // returns grade 0 and sets count to 3; a knock that meets no norm is still counted but leaves
  // count untouched.
  const std::int32_t grade = medal_grade_for_count(kind, static_cast<std::uint32_t>(value), false);
  if (grade < 0) return {};
  count = value;
  return {kind, grade};
}

void MedalsStats::forget_region(const OstrelRegion& region) {
  const std::int32_t side = region.side();
  if (side != OstrelRegion::head_side && side != OstrelRegion::tail_side) return;
  for (auto record = knocks.begin(); record != knocks.end(); ++record) {
    const boost::weak_ptr<OstrelRegion>& ref = side == OstrelRegion::head_side ? record->head : record->tail;
    if (ref.lock().get() == &region) {
      knocks.erase(record);
      // The erased iterator is no longer valid, so the loop must end here.
      return;
    }
  }
}

void MedalsStats::write(io::OStream& out) const {
  out.write_int32(sniper_red).write_int32(sniper_white).write_int32(sniper_grey);
  out.write_int32(indirect).write_int32(jewels);
  write_count(out, knocks.size());
  for (const KnockRecord& record : knocks) {
    io::write_weak(out, record.head);
    io::write_weak(out, record.tail);
    // Stored grey, red, white.
    out.write_int32(record.grey).write_int32(record.red).write_int32(record.white);
  }
  out.write_int32(destroyed_in_series).write_int32(back_home);
}

void MedalsStats::read(io::IStream& in) {
  in.read_int32(sniper_red).read_int32(sniper_white).read_int32(sniper_grey);
  in.read_int32(indirect).read_int32(jewels);
  knocks.clear();
  std::uint32_t count = 0;
  if (read_count(in, count)) {
    // Testing the stream on each pass stops a damaged, huge count at the first failed read.
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
      KnockRecord record;
      io::read_weak(in, record.head);
      io::read_weak(in, record.tail);
      in.read_int32(record.grey).read_int32(record.red).read_int32(record.white);
      // A record cut short by a failed read is not added.
      if (in.good()) knocks.push_back(record);
    }
  }
  in.read_int32(destroyed_in_series).read_int32(back_home);
}

}  // namespace nurax::ob::logic
