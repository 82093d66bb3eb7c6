/*
 * Keeps the statistics of play, folds them into tables of bests and moves them through binary
 * streams. Coins, score and time are stored as differences, so their start values and the time
 * base have to be set before set_coins, set_score and update_time run. has_data_ tells a filled
 * table from a new one: update_time and load_defaults raise it, and merge tests it first. Writer
 * and reader must keep the same field order, since nothing in the stream names a field.
 */
#include "core/records.h"

#include "config/xml_value_map.h"
#include "core/level_files.h"
#include "core/skin_lookup.h"
#include "foundation/stream/stream.h"
#include "foundation/text.h"

namespace nurax::ob::core {

namespace {

// The attribute names of "data/records.xml", in entry order.
constexpr const char* count_keys[Records::count_entries] = {"chain_num",    "combo_num", "indirect_num", "sniper_num",
                                                            "coins_num",    "words_num", "chain_max",    "combo_max",
                                                            "indirect_max", "score",     "lifes_expend"};
constexpr const char* time_key = "time_expend";

template <class T>
void write_entry(io::OStream& out, const RecordsEntry<T>& entry) {
  io::write_byte(out, std::uint8_t{0});
  out.write_int32(entry.value);
  write_stage(out, entry.stage);
  out.write_block(entry.player_name);
}

template <class T>
void read_entry(io::IStream& in, RecordsEntry<T>& entry) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  in.read_int32(entry.value);
  read_stage(in, entry.stage);
  in.read_string(entry.player_name);
}

}  // namespace

// Subtracting as unsigned makes the result wrap, where signed overflow would be undefined: going
// from 100 to 130 coins stores 30, from 100 to 80 stores 4294967276.
void Records::set_coins(std::int32_t coins) {
  counts_[coins_num_index].value = static_cast<std::uint32_t>(coins) - static_cast<std::uint32_t>(start_coins_);
}

void Records::set_score(std::int32_t score) {
  counts_[score_index].value = static_cast<std::uint32_t>(score) - static_cast<std::uint32_t>(start_score_);
}

// Adds only the span since the previous call: with base 10, t = 12.5 adds 2.5 and a following t =
// 13 adds 0.5.
void Records::update_time(float t) {
  has_data_ = 1;
  time_.value += t - time_base_;
  time_base_ = t;
}

void Records::set_player_name(const std::string& name) {
  for (Entry& entry : counts_) entry.player_name = name;
  time_.player_name = name;
}

void Records::set_stage(const Stage& stage) {
  for (Entry& entry : counts_) entry.stage = stage;
  time_.stage = stage;
}

void Records::merge(const Records& other) {
  // A new table is not compared, since its zero lifes_expend and zero time would beat any positive
  // value where the smaller wins.
  if (has_data_ == 0) {
    *this = other;
    return;
  }
  // The bound is 10, so the enum order decides the rule: an entry where the larger value wins has
  // to stand before lifes_expend_index.
  for (std::size_t i = 0; i < lifes_expend_index; ++i) {
    if (other.counts_[i].value > counts_[i].value) counts_[i] = other.counts_[i];
  }
  if (other.counts_[lifes_expend_index].value < counts_[lifes_expend_index].value) {
    counts_[lifes_expend_index] = other.counts_[lifes_expend_index];
  }
  // A NaN on either side compares false and never wins.
  if (time_.value > other.time_.value) time_ = other.time_;
}

// Stage (0, 2) reads the attributes under "sub_level_0_2/@", such as "sub_level_0_2/@name", and
// its entries are stamped with stage (1, 3).
void Records::load_defaults(const lark::XmlValueMap& map, const Stage& stage, const SkinLookup& skin) {
  const std::string prefix =
      "sub_level_" + std::to_string(stage.level()) + "_" + std::to_string(stage.sub_level()) + "/@";
  const std::string holder = map.get((prefix + "name").c_str());
  set_player_name(to_narrow(skin.text("menu/best-results/default/" + holder)));
  has_data_ = 1;
  set_stage(Stage(stage.level() + 1, stage.sub_level() + 1));
  // Pairs counts_[i] with count_keys[i], so the key list has to keep the order of Index.
  for (std::size_t i = 0; i < count_entries; ++i) {
    counts_[i].value = level_value<unsigned int>(map, prefix + count_keys[i], 0u);
  }
  time_.value = level_value<float>(map, prefix + time_key, 0.0f);
}

io::OStream& write_records(io::OStream& out, const Records& records) {
  io::write_byte(out, std::uint8_t{0});
  io::write_byte(out, records.has_data_);
  for (const Records::Entry& entry : records.counts_) write_entry(out, entry);
  write_entry(out, records.time_);
  out.write_int32(records.start_coins_);
  out.write_int32(records.start_score_);
  out.write_int32(records.time_base_);
  return out;
}

io::IStream& read_records(io::IStream& in, Records& records) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  io::read_byte(in, records.has_data_);
  for (Records::Entry& entry : records.counts_) read_entry(in, entry);
  read_entry(in, records.time_);
  in.read_int32(records.start_coins_);
  in.read_int32(records.start_score_);
  in.read_int32(records.time_base_);
  return in;
}

void write_records_by_id(io::OStream& out, const RecordsById& map) {
  out.write_int32(static_cast<std::uint32_t>(map.size()));
  for (const auto& [id, records] : map) {
    if (!out.good()) return;
    out.write_block(id);
    write_records(out, records);
  }
}

void read_records_by_id(io::IStream& in, RecordsById& map) {
  map.clear();
  std::uint32_t count = 0;
  if (!in.read_int32(count).good()) return;
  // Each table is read into locals and stored only when whole: with a count of 3 and a failure
  // inside the second, the map holds one. A repeated id replaces the earlier table.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string id;
    Records records;
    if (!in.read_string(id).good() || !read_records(in, records).good()) return;
    map[id] = records;
  }
}

}  // namespace nurax::ob::core
