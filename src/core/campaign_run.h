// The streak counters of one run through the campaign, which the medals
// for a whole run need.
#pragma once

#include <cstdint>
#include <vector>

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::core {

class CampaignRun {
 public:
  // A new record is begun.
  CampaignRun() = default;

  // Counters 0, both flags set, no quick completes.
  void begin() { *this = CampaignRun(); }
  // After a lost life or a failed mission: the counters and the no-life-lost
  // flag drop; the no-continue flag and the quick completes stay.
  void reset();

  std::uint32_t inc_ostrels_destroyed() { return ++ostrels_destroyed_; }
  std::uint32_t inc_bonuses_caught() { return ++bonuses_caught_; }
  std::uint32_t inc_sub_levels_completed() { return ++sub_levels_completed_; }
  void clear_ostrels_destroyed() { ostrels_destroyed_ = 0; }
  void clear_bonuses_caught() { bonuses_caught_ = 0; }
  void clear_no_life_lost() { no_life_lost_ = 0; }
  void clear_no_continue() { no_continue_ = 0; }

  std::uint32_t ostrels_destroyed() const { return ostrels_destroyed_; }
  std::uint32_t bonuses_caught() const { return bonuses_caught_; }
  std::uint32_t sub_levels_completed() const { return sub_levels_completed_; }
  bool no_life_lost() const { return no_life_lost_ != 0; }
  bool without_continues() const { return no_continue_ != 0; }

  // Grows the list with zeros up to the grade, counts one more and returns
  // the new count.
  std::uint32_t inc_quick_completes(std::uint32_t grade);
  // 0 for a grade beyond the list.
  std::uint32_t quick_complete_count(std::uint32_t grade) const;
  const std::vector<std::uint32_t>& quick_completes() const { return quick_completes_; }

  friend bool operator==(const CampaignRun&, const CampaignRun&) = default;

 private:
  friend io::OStream& write_campaign_run(io::OStream& out, const CampaignRun& run);
  friend io::IStream& read_campaign_run(io::IStream& in, CampaignRun& run);

  std::uint32_t ostrels_destroyed_ = 0;
  std::uint32_t bonuses_caught_ = 0;
  std::uint32_t sub_levels_completed_ = 0;
  std::uint8_t no_life_lost_ = 1;
  std::uint8_t no_continue_ = 1;
  std::vector<std::uint32_t> quick_completes_;
};

// uint8 version 0, bonuses caught, ostrels destroyed (in that order),
// sub-levels completed, the two flags, then the quick completes as a list.
io::OStream& write_campaign_run(io::OStream& out, const CampaignRun& run);
io::IStream& read_campaign_run(io::IStream& in, CampaignRun& run);

}  // namespace nurax::ob::core
