/*
 * Holds the parts of the run counters that need more than one line: the partial reset, the list of
 * quick completes indexed by grade, and the stored layout. The write and read functions go through
 * the same fields in the same order, so a change to one needs the same change to the other.
 */
#include "core/campaign_run.h"

#include "foundation/stream/stream.h"

namespace nurax::ob::core {

void CampaignRun::reset() {
  ostrels_destroyed_ = 0;
  bonuses_caught_ = 0;
  sub_levels_completed_ = 0;
  no_life_lost_ = 0;
}

std::uint32_t CampaignRun::inc_quick_completes(std::uint32_t grade) {
  // Grades index from 0: with 2 entries, grade 4 grows the list to 5 and the call returns 1.
  if (quick_completes_.size() <= grade) quick_completes_.resize(std::size_t{grade} + 1, 0);
  return ++quick_completes_[grade];
}

std::uint32_t CampaignRun::quick_complete_count(std::uint32_t grade) const {
  return grade < quick_completes_.size() ? quick_completes_[grade] : 0;
}

io::OStream& write_campaign_run(io::OStream& out, const CampaignRun& run) {
  io::write_byte(out, std::uint8_t{0});
  out.write_int32(run.bonuses_caught_);
  out.write_int32(run.ostrels_destroyed_);
  out.write_int32(run.sub_levels_completed_);
  io::write_byte(out, run.no_life_lost_);
  io::write_byte(out, run.no_continue_);
  return io::write_vector(out, run.quick_completes_);
}

io::IStream& read_campaign_run(io::IStream& in, CampaignRun& run) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  in.read_int32(run.bonuses_caught_);
  in.read_int32(run.ostrels_destroyed_);
  in.read_int32(run.sub_levels_completed_);
  io::read_byte(in, run.no_life_lost_);
  io::read_byte(in, run.no_continue_);
  return io::read_vector(in, run.quick_completes_);
}

}  // namespace nurax::ob::core
