/*
 * Holds a player's progress in a campaign mode and a single mode, and writes and reads it as a
 * versioned binary body. State that differs by mode sits in arrays indexed through mode_index;
 * accessors without a mode argument use the current mode, so set_mode decides which half they
 * touch. Saving writes one fixed layout, while loading picks a reader by the stored version, and
 * each reader must follow the exact field order of its version. Apart from loading, the carried
 * stats and the highest level change only in campaign mode.
 */
#include "core/campaign_player.h"

#include <algorithm>
#include <random>

#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"
#include "logic/game/game_stats.h"

namespace nurax::ob::core {

NURAX_REGISTER_FACTORY(CampaignPlayer);

namespace {

// Not the usual hexadecimal order: value 0 is written '1', 8 is '9', 9 is '0', and 10 to 15 are
// 'A' to 'F'. Changing the order changes the text of every id made from a guid.
constexpr char guid_digits[] = "1234567890ABCDEF";
constexpr std::size_t saved_game_id_length = 32;

// The current mode as an index; a stored mode that is neither mode was
// refused on reading, so this only guards the arrays.
std::size_t mode_index(std::int32_t mode) { return mode == single_mode ? 1 : 0; }

// Reads a string and drops it, so that the stream stands at the next field of an old body.
void skip_text(io::IStream& in) {
  std::string text;
  in.read_string(text);
}

}  // namespace

// Fills the guid four bytes at a time, lowest byte of each random word first. The size must be a
// multiple of 4, or the inner loop would write past the end.
Guid new_guid() {
  std::random_device device;
  Guid guid;
  for (std::size_t i = 0; i < guid.size(); i += 4) {
    const std::uint32_t word = device();
    for (std::size_t b = 0; b < 4; ++b) guid[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  return guid;
}

// Puts the words together again in the byte order new_guid uses, whatever the machine's own order,
// then writes eight digits for each.
std::string guid_to_string(const Guid& guid) {
  std::string text;
  text.reserve(saved_game_id_length);
  for (std::size_t word_at = 0; word_at < guid.size(); word_at += 4) {
    std::uint32_t word = 0;
    for (std::size_t b = 0; b < 4; ++b) word |= std::uint32_t{guid[word_at + b]} << (8 * b);
    // The lowest four bits come first: the word 0x0000001A becomes "A2111111".
    for (int group = 0; group < 8; ++group) text += guid_digits[(word >> (4 * group)) & 0xFu];
  }
  return text;
}

// Only the exact length and the digits above pass, so lower-case letters, separators and an empty
// id are all refused.
bool is_saved_game_id(const std::string& id) {
  return id.size() == saved_game_id_length && id.find_first_not_of(guid_digits) == std::string::npos;
}

// The per-mode arrays hold campaign mode at 0 and single mode at 1. The starting values matter for
// old bodies: loaded into a new object, a field their version lacks keeps the value given here.
struct CampaignPlayer::Impl {
  std::array<Stage, mode_count> stage;
  std::uint32_t highest_level = 0;
  BestResults best_results;
  std::uint8_t show_help = 1;
  std::string saved_game_id;
  std::array<std::int32_t, mode_count> saved_score{};
  std::array<Stage, mode_count> saved_stage;
  std::uint8_t carry_stats = 0;
  logic::GameStats carried_stats;
  std::array<Records, mode_count> stage_records;
  Records best_records;
  std::map<std::string, Records> sub_level_records;
  std::int32_t mode = campaign_mode;
  std::uint8_t single_mode_open = 0;
  std::array<std::uint32_t, medal_kind_count * medal_grade_count> medal_counts{};
  std::array<CampaignRun, mode_count> runs;
  std::array<std::uint32_t, medal_kind_count> medal_values{};
  float best_play_time = 0.0f;
  std::array<std::uint32_t, medal_grade_count> totals{};

  void write_best_results(io::OStream& out) const;
  void read_best_results(io::IStream& in);
  void write_sub_level_records(io::OStream& out) const;
  void read_sub_level_records(io::IStream& in);
  void read_mode(io::IStream& in);
  // The layouts of versions 0 to 8 and of 9 to 13.
  void load_early(io::IStream& in, std::int32_t version);
  void load_late(io::IStream& in, std::int32_t version);
};

// The count goes first, then id and result in turn, as read_best_results expects. No entry is
// null: both places that store a result test it before.
void CampaignPlayer::Impl::write_best_results(io::OStream& out) const {
  out.write_int32(static_cast<std::uint32_t>(best_results.size()));
  for (const auto& [id, result] : best_results) {
    out.write_block(id);
    io::write_shared(out, result);
  }
}

// Clears first, so a failed count leaves no results, and a failure part way keeps the pairs read
// before it.
void CampaignPlayer::Impl::read_best_results(io::IStream& in) {
  best_results.clear();
  std::uint32_t count = 0;
  if (!in.read_int32(count).good()) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string id;
    boost::shared_ptr<LevelResultI> result;
    if (!in.read_string(id).good() || !io::read_shared(in, result).good()) return;
    // A result of a class unknown here cannot be compared or shown.
    if (result) best_results[id] = std::move(result);
  }
}

void CampaignPlayer::Impl::write_sub_level_records(io::OStream& out) const {
  write_records_by_id(out, sub_level_records);
}

void CampaignPlayer::Impl::read_sub_level_records(io::IStream& in) { read_records_by_id(in, sub_level_records); }

void CampaignPlayer::Impl::read_mode(io::IStream& in) {
  std::int32_t stored = mode;
  in.read_int32(stored);
  // Any other value would index past the per-mode fields.
  mode = stored == single_mode ? single_mode : campaign_mode;
}

// The order of the lines is the order in the file, not that in which fields were added: version 3
// has the results, a dropped text, the help byte and the id, then ends. Only slot 0 is filled, as
// these bodies hold one saved game.
void CampaignPlayer::Impl::load_early(io::IStream& in, std::int32_t version) {
  if (version >= 2) read_best_results(in);
  skip_text(in);
  if (version >= 1) io::read_byte(in, show_help);
  if (version >= 3) in.read_string(saved_game_id);
  if (version >= 4) {
    in.read_int32(saved_score[0]);
    read_stage(in, saved_stage[0]);
  }
  if (version >= 5) {
    io::read_byte(in, carry_stats);
    logic::read_game_stats(in, carried_stats);
  }
  if (version >= 6) read_records(in, stage_records[0]);
  if (version >= 7) read_records(in, best_records);
  if (version >= 8) skip_text(in);
}

void CampaignPlayer::Impl::load_late(io::IStream& in, std::int32_t version) {
  read_best_results(in);
  io::read_byte(in, show_help);
  in.read_string(saved_game_id);
  // Version 9 still has one set of fields, with the stage after the records and the carried stats
  // in between, so it cannot share the loop below.
  if (version == 9) {
    in.read_int32(saved_score[0]);
    read_stage(in, saved_stage[0]);
    io::read_byte(in, carry_stats);
    logic::read_game_stats(in, carried_stats);
    read_records(in, stage_records[0]);
    read_records(in, best_records);
    read_stage(in, stage[0]);
    in.read_int32(highest_level);
    return;
  }
  for (std::size_t m = 0; m < mode_count; ++m) {
    in.read_int32(saved_score[m]);
    read_stage(in, saved_stage[m]);
    read_records(in, stage_records[m]);
    read_stage(in, stage[m]);
  }
  io::read_byte(in, carry_stats);
  logic::read_game_stats(in, carried_stats);
  read_records(in, best_records);
  in.read_int32(highest_level);
  read_sub_level_records(in);
  read_mode(in);
  io::read_byte(in, single_mode_open);
  // From here each version only appends, so a body of version 11 ends after the medal counts, and
  // the runs and all later fields keep their values.
  if (version >= 11) in.read_value(medal_counts);
  if (version >= 12) {
    for (CampaignRun& run : runs) read_campaign_run(in, run);
  }
  if (version >= 13) {
    in.read_value(medal_values);
    in.read_int32(best_play_time);
    in.read_value(totals);
  }
}

CampaignPlayer::CampaignPlayer() : impl_(std::make_unique<Impl>()) {}

// Copies the whole state, but the best results are shared pointers, so both objects point to the
// same results. submit_result replaces a pointer and leaves the result itself alone, so the other
// copy keeps its own best.
CampaignPlayer::CampaignPlayer(const CampaignPlayer& other)
    : ProfileProperty(other), impl_(std::make_unique<Impl>(*other.impl_)) {}

// Defined here, where Impl is complete, as std::unique_ptr needs to delete it.
CampaignPlayer::~CampaignPlayer() = default;

// Must match what load_late reads from version 10 on, field by field. A new field belongs at the
// end, with a higher current_version and a version test in load_late.
void CampaignPlayer::save(io::OStream& out) const {
  const Impl& d = *impl_;
  out.write_int32(current_version);
  d.write_best_results(out);
  io::write_byte(out, d.show_help);
  out.write_block(d.saved_game_id);
  for (std::size_t m = 0; m < mode_count; ++m) {
    out.write_int32(d.saved_score[m]);
    write_stage(out, d.saved_stage[m]);
    write_records(out, d.stage_records[m]);
    write_stage(out, d.stage[m]);
  }
  io::write_byte(out, d.carry_stats);
  logic::write_game_stats(out, d.carried_stats);
  write_records(out, d.best_records);
  out.write_int32(d.highest_level);
  d.write_sub_level_records(out);
  out.write_int32(d.mode);
  io::write_byte(out, d.single_mode_open);
  out.write_value(d.medal_counts);
  for (const CampaignRun& run : d.runs) write_campaign_run(out, run);
  out.write_value(d.medal_values);
  out.write_int32(d.best_play_time);
  out.write_value(d.totals);
}

void CampaignPlayer::load(io::IStream& in) {
  std::int32_t version = 0;
  in.read_int32(version);
  // Older bodies carry no saved game of single mode.
  impl_->saved_score[1] = 0;
  impl_->saved_stage[1] = Stage();
  // On a failed read or a version out of range the body is left unread and the other fields stay
  // as they were; only the saved game of single mode has been reset.
  if (!in.good() || version < 0 || version > current_version) return;
  if (version <= 8) {
    impl_->load_early(in, version);
  } else {
    impl_->load_late(in, version);
  }
}

std::int32_t CampaignPlayer::mode() const { return impl_->mode; }

// An unknown mode is ignored and the current one stays.
void CampaignPlayer::set_mode(std::int32_t mode) {
  if (mode == campaign_mode || mode == single_mode) impl_->mode = mode;
}

const Stage& CampaignPlayer::stage() const { return impl_->stage[mode_index(impl_->mode)]; }

// The highest level only rises, and only in campaign mode: going back from level 7 to level 3
// leaves it at 7.
void CampaignPlayer::set_stage(const Stage& stage) {
  impl_->stage[mode_index(impl_->mode)] = stage;
  if (impl_->mode == campaign_mode && static_cast<std::uint32_t>(stage.level()) > impl_->highest_level) {
    impl_->highest_level = static_cast<std::uint32_t>(stage.level());
  }
}

std::uint32_t CampaignPlayer::highest_level() const { return impl_->highest_level; }

// In single mode this is false whatever the flag holds, and the setter does nothing there, so the
// campaign's flag outlasts a change to single mode and back.
bool CampaignPlayer::carry_stats() const { return impl_->mode == campaign_mode && impl_->carry_stats != 0; }

void CampaignPlayer::set_carry_stats(bool carry) {
  if (impl_->mode == campaign_mode) impl_->carry_stats = carry ? 1 : 0;
}

const logic::GameStats& CampaignPlayer::carried_stats() const { return impl_->carried_stats; }

void CampaignPlayer::store_stats(const logic::GameStats& stats) {
  if (impl_->mode == campaign_mode) impl_->carried_stats = stats;
}

// The null test must come before the lookup, which adds an empty entry for a new id. A stored
// result gives way only when it is less than the new one, so of two equal results the earlier
// stays.
void CampaignPlayer::submit_result(const std::string& id, const boost::shared_ptr<LevelResultI>& result) {
  if (!result) return;
  boost::shared_ptr<LevelResultI>& stored = impl_->best_results[id];
  if (!stored || stored->less(*result)) stored = result;
}

const CampaignPlayer::BestResults& CampaignPlayer::best_results() const { return impl_->best_results; }

Records& CampaignPlayer::stage_records() { return stage_records(impl_->mode); }

// Any mode other than single_mode gives the campaign's records. The reference leads into the
// stored state, so changes made through it are what save writes.
Records& CampaignPlayer::stage_records(std::int32_t mode) { return impl_->stage_records[mode_index(mode)]; }

Records& CampaignPlayer::best_records() { return impl_->best_records; }

// Asking for an unknown id adds empty records for it, so this is not a plain query. The reference
// stays good when other ids are added, as std::map does not move its entries.
Records& CampaignPlayer::sub_level_records(const std::string& id) { return impl_->sub_level_records[id]; }

const std::map<std::string, Records>& CampaignPlayer::all_sub_level_records() const { return impl_->sub_level_records; }

std::int32_t& CampaignPlayer::saved_score() { return saved_score(impl_->mode); }

std::int32_t& CampaignPlayer::saved_score(std::int32_t mode) { return impl_->saved_score[mode_index(mode)]; }

Stage& CampaignPlayer::saved_stage() { return saved_stage(impl_->mode); }

Stage& CampaignPlayer::saved_stage(std::int32_t mode) { return impl_->saved_stage[mode_index(mode)]; }

CampaignRun& CampaignPlayer::run() { return run(impl_->mode); }

CampaignRun& CampaignPlayer::run(std::int32_t mode) { return impl_->runs[mode_index(mode)]; }

bool CampaignPlayer::show_help() const { return impl_->show_help != 0; }

void CampaignPlayer::set_show_help(bool show) { impl_->show_help = show ? 1 : 0; }

bool CampaignPlayer::single_mode_open() const { return impl_->single_mode_open != 0; }

void CampaignPlayer::set_single_mode_open(bool open) { impl_->single_mode_open = open ? 1 : 0; }

namespace {

// Both parts are tested, not just the slot: kind 0 with grade medal_grade_count would land on
// grade 0 of kind 1.
bool valid_medal(const logic::MedalId& medal) {
  return medal.kind >= 0 && medal.kind < medal_kind_count && medal.grade >= 0 && medal.grade < medal_grade_count;
}

// The grades of one kind lie side by side: kind 2, grade 1 is slot 2 * medal_grade_count + 1.
// Saved bodies hold the array in this order.
std::size_t medal_slot(const logic::MedalId& medal) {
  return static_cast<std::size_t>(medal.kind * medal_grade_count + medal.grade);
}

}  // namespace

void CampaignPlayer::add_medal(const logic::MedalId& medal) {
  if (valid_medal(medal)) ++impl_->medal_counts[medal_slot(medal)];
}

std::uint32_t CampaignPlayer::medal_count(const logic::MedalId& medal) const {
  return valid_medal(medal) ? impl_->medal_counts[medal_slot(medal)] : 0;
}

// Keeps the highest value given for a kind: 5, then 3, leaves 5. An unknown kind is ignored.
void CampaignPlayer::raise_medal_value(std::int32_t kind, std::uint32_t value) {
  if (kind < 0 || kind >= medal_kind_count) return;
  std::uint32_t& stored = impl_->medal_values[static_cast<std::size_t>(kind)];
  stored = std::max(stored, value);
}

std::uint32_t CampaignPlayer::medal_value(std::int32_t kind) const {
  return kind >= 0 && kind < medal_kind_count ? impl_->medal_values[static_cast<std::size_t>(kind)] : 0;
}

void CampaignPlayer::raise_play_time(float seconds) {
  // A NaN fails this comparison and so is never stored.
  if (seconds > impl_->best_play_time) impl_->best_play_time = seconds;
}

float CampaignPlayer::best_play_time() const { return impl_->best_play_time; }

void CampaignPlayer::raise_total(std::int32_t grade, std::uint32_t value) {
  if (grade < 0 || grade >= medal_grade_count) return;
  std::uint32_t& stored = impl_->totals[static_cast<std::size_t>(grade)];
  stored = std::max(stored, value);
}

// A grade out of range gives 0, the same as a grade with no total yet.
std::uint32_t CampaignPlayer::total(std::int32_t grade) const {
  return grade >= 0 && grade < medal_grade_count ? impl_->totals[static_cast<std::size_t>(grade)] : 0;
}

// Not const, because it may put a new id into the state. Later calls give the same id, but it
// outlasts the object only if the state is saved afterwards.
std::string CampaignPlayer::saved_game_name() {
  std::string& id = impl_->saved_game_id;
  // A stored id becomes part of a path: anything but the id form (a
  // damaged or edited file) is replaced rather than trusted.
  if (!is_saved_game_id(id)) id = guid_to_string(new_guid());
  // Both modes share one id. 'S' is not among the id's digits, so the two names always differ.
  return impl_->mode == single_mode ? id + "S" : id;
}

// May be empty or malformed until saved_game_name has been called, since loading stores the id
// unchecked.
const std::string& CampaignPlayer::saved_game_id() const { return impl_->saved_game_id; }

}  // namespace nurax::ob::core
