// The twelve play statistics of a stage, each with the stage and the player
// that reached it. One type serves for the stage being played and for the
// tables of bests that stages are merged into.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/stage.h"

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::lark {
class XmlValueMap;
}

namespace nurax::ob::core {

class SkinLookup;

template <class T>
struct RecordsEntry {
  T value{};
  // In display numbers (counted from 1).
  Stage stage;
  std::string player_name;

  friend bool operator==(const RecordsEntry&, const RecordsEntry&) = default;
};

class Records {
 public:
  using Entry = RecordsEntry<std::uint32_t>;
  using TimeEntry = RecordsEntry<float>;

  // Entries 0 to 10 hold counts, entry 11 the seconds spent.
  enum Index : int {
    chain_num_index,
    combo_num_index,
    indirect_num_index,
    sniper_num_index,
    coins_num_index,
    words_num_index,
    chain_max_index,
    combo_max_index,
    indirect_max_index,
    score_index,
    lifes_expend_index,
    count_entries  // = 11; time_expend follows them
  };

  Records() = default;

  bool has_data() const { return has_data_ != 0; }

  Entry& entry(Index index) { return counts_[static_cast<std::size_t>(index)]; }
  const Entry& entry(Index index) const { return counts_[static_cast<std::size_t>(index)]; }
  Entry& chain_num() { return counts_[chain_num_index]; }
  Entry& combo_num() { return counts_[combo_num_index]; }
  Entry& indirect_num() { return counts_[indirect_num_index]; }
  Entry& sniper_num() { return counts_[sniper_num_index]; }
  Entry& coins_num() { return counts_[coins_num_index]; }
  Entry& words_num() { return counts_[words_num_index]; }
  Entry& chain_max() { return counts_[chain_max_index]; }
  Entry& combo_max() { return counts_[combo_max_index]; }
  Entry& indirect_max() { return counts_[indirect_max_index]; }
  Entry& score() { return counts_[score_index]; }
  Entry& lifes_expend() { return counts_[lifes_expend_index]; }
  TimeEntry& time_expend() { return time_; }
  const Entry& chain_num() const { return counts_[chain_num_index]; }
  const Entry& combo_num() const { return counts_[combo_num_index]; }
  const Entry& indirect_num() const { return counts_[indirect_num_index]; }
  const Entry& sniper_num() const { return counts_[sniper_num_index]; }
  const Entry& coins_num() const { return counts_[coins_num_index]; }
  const Entry& words_num() const { return counts_[words_num_index]; }
  const Entry& chain_max() const { return counts_[chain_max_index]; }
  const Entry& combo_max() const { return counts_[combo_max_index]; }
  const Entry& indirect_max() const { return counts_[indirect_max_index]; }
  const Entry& score() const { return counts_[score_index]; }
  const Entry& lifes_expend() const { return counts_[lifes_expend_index]; }
  const TimeEntry& time_expend() const { return time_; }

  std::int32_t start_coins() const { return start_coins_; }
  std::int32_t start_score() const { return start_score_; }
  float time_base() const { return time_base_; }

  // Counting during play.
  void inc_chain_num() { ++counts_[chain_num_index].value; }
  void inc_combo_num() { ++counts_[combo_num_index].value; }
  void inc_indirect_num() { ++counts_[indirect_num_index].value; }
  void inc_sniper_num() { ++counts_[sniper_num_index].value; }
  void inc_words_num() { ++counts_[words_num_index].value; }
  void inc_lifes_expend() { ++counts_[lifes_expend_index].value; }
  void raise_chain_max(std::uint32_t n) { raise(chain_max_index, n); }
  void raise_combo_max(std::uint32_t n) { raise(combo_max_index, n); }
  void raise_indirect_max(std::uint32_t n) { raise(indirect_max_index, n); }
  void set_start_coins(std::int32_t coins) { start_coins_ = coins; }
  void set_start_score(std::int32_t score) { start_score_ = score; }
  void set_time_base(float seconds) { time_base_ = seconds; }
  // coins_num = coins - start coins; score = score - start score (32-bit
  // differences).
  void set_coins(std::int32_t coins);
  void set_score(std::int32_t score);
  // Counts the time from the time base up to t, which becomes the new base.
  void update_time(float t);

  // Back to the state of a new table.
  void clear() { *this = Records(); }
  void set_player_name(const std::string& name);
  void set_stage(const Stage& stage);

  // Folds another table in: an empty table takes the other whole; else each
  // entry takes the other's value, stage and name when that value is
  // better (larger for 0 to 9, smaller for 10 and 11); a tie keeps the
  // holder.
  void merge(const Records& other);

  // Fills the table with the holders of sub-level (stage.level(),
  // stage.sub_level()), indexes from 0, read from the flattened
  // "data/records.xml"; the holder's display name comes from the skin.
  void load_defaults(const lark::XmlValueMap& map, const Stage& stage, const SkinLookup& skin);

  friend bool operator==(const Records&, const Records&) = default;

 private:
  friend io::OStream& write_records(io::OStream& out, const Records& records);
  friend io::IStream& read_records(io::IStream& in, Records& records);

  void raise(Index index, std::uint32_t n) {
    Entry& entry = counts_[static_cast<std::size_t>(index)];
    if (n > entry.value) entry.value = n;
  }

  std::uint8_t has_data_ = 0;
  std::array<Entry, count_entries> counts_{};
  TimeEntry time_;
  std::int32_t start_coins_ = 0;
  std::int32_t start_score_ = 0;
  float time_base_ = 0.0f;
};

// The stored body: uint8 version 0, uint8 has_data, the twelve entries
// (uint8 version 0, value, stage, player name), start coins, start score,
// time base. Reading skips the versions unchecked; once the stream fails
// the remaining fields keep their values.
io::OStream& write_records(io::OStream& out, const Records& records);
io::IStream& read_records(io::IStream& in, Records& records);

// Records per sub-level id: u32 count, then each id (string) and its records.
// Reading stops at the first entry that fails, keeping those before it.
using RecordsById = std::map<std::string, Records>;
void write_records_by_id(io::OStream& out, const RecordsById& map);
void read_records_by_id(io::IStream& in, RecordsById& map);

}  // namespace nurax::ob::core
