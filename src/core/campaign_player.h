// A player's progress and history: where the player stands in each game
// mode, the state carried between sub-levels, best results, statistics,
// medals, the current runs and the saved game's name. It lives in the
// player's profile and is stored with it.
#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/campaign_run.h"
#include "core/profile.h"
#include "core/records.h"
#include "core/results.h"
#include "core/stage.h"
#include "logic/game/game_stats.h"
#include "logic/game/medal_id.h"

namespace nurax::ob::core {

// Game modes; fields kept per mode are indexed by them.
enum GameMode : std::int32_t { campaign_mode = 0, single_mode = 1 };
inline constexpr int mode_count = 2;
inline constexpr int medal_kind_count = 24;
inline constexpr int medal_grade_count = 3;

// The bytes of a GUID as it lies in memory.
using Guid = std::array<std::uint8_t, 16>;
// A new random GUID.
Guid new_guid();
// 32 characters: the GUID as four little-endian words, each as eight 4-bit
// groups from the lowest up, through the digits "1234567890ABCDEF".
std::string guid_to_string(const Guid& guid);
// True for exactly 32 characters of that table: the only ids used as file
// names.
bool is_saved_game_id(const std::string& id);

class CampaignPlayer : public ProfileProperty {
 public:
  static constexpr const char* stream_name = "class nurax::ob::core::CampaignPlayer";
  static constexpr std::int32_t current_version = 13;
  using BestResults = std::map<std::string, boost::shared_ptr<LevelResultI>>;

  CampaignPlayer();
  // Copies every field; the best results share their result objects.
  CampaignPlayer(const CampaignPlayer& other);
  CampaignPlayer& operator=(const CampaignPlayer&) = delete;
  ~CampaignPlayer() override;

  // Writes version 13; reads every version from 0 to 13, each in its own
  // layout (fields a version lacks keep their values; a newer version reads
  // nothing more).
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  // The current mode; only campaign_mode and single_mode are taken.
  std::int32_t mode() const;
  void set_mode(std::int32_t mode);

  // The stage of the current mode (indexes from 0). In campaign mode a
  // higher level index also raises the highest level.
  const Stage& stage() const;
  void set_stage(const Stage& stage);
  std::uint32_t highest_level() const;

  // The carried state is handed on in campaign mode only.
  bool carry_stats() const;
  void set_carry_stats(bool carry);
  const logic::GameStats& carried_stats() const;
  void store_stats(const logic::GameStats& stats);

  // Keeps the result under the id unless the stored one is at least as good.
  void submit_result(const std::string& id, const boost::shared_ptr<LevelResultI>& result);
  const BestResults& best_results() const;

  // The statistics of the stage being played, of the current mode or of a
  // given one; the player's bests; the bests per sub-level id (created
  // cleared on first use).
  Records& stage_records();
  Records& stage_records(std::int32_t mode);
  Records& best_records();
  Records& sub_level_records(const std::string& id);
  const std::map<std::string, Records>& all_sub_level_records() const;

  // The saved game of a mode: its score and its stage in display numbers.
  std::int32_t& saved_score();
  std::int32_t& saved_score(std::int32_t mode);
  Stage& saved_stage();
  Stage& saved_stage(std::int32_t mode);

  CampaignRun& run();
  CampaignRun& run(std::int32_t mode);

  bool show_help() const;
  void set_show_help(bool show);
  bool single_mode_open() const;
  void set_single_mode_open(bool open);

  // Medal kinds and grades outside their ranges count nothing.
  void add_medal(const logic::MedalId& medal);
  std::uint32_t medal_count(const logic::MedalId& medal) const;
  void raise_medal_value(std::int32_t kind, std::uint32_t value);
  std::uint32_t medal_value(std::int32_t kind) const;
  void raise_play_time(float seconds);
  float best_play_time() const;
  void raise_total(std::int32_t grade, std::uint32_t value);
  std::uint32_t total(std::int32_t grade) const;

  // The file name of the mode's saved game: the player's id, plus "S" in
  // single mode. An id that is missing or unfit for a file name is made
  // anew from a new GUID and kept.
  std::string saved_game_name();
  const std::string& saved_game_id() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::ob::core
