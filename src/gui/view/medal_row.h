// nurax::ob::gui::MedalRow, the row of medals won in the running sub-level:
// one place per medal kind and grade, given in the order they are first won,
// the flying and standing icons, and the row's block of the autosave.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/view/medal_row_seam.h"

namespace nurax::ob::gui {

class MedalStaticRenderer;
class SoundOutput;

class MedalRow : public MedalRowPort {
 public:
  static constexpr int kind_count = 24;
  static constexpr int grade_count = 3;
  static constexpr int slot_total = kind_count * grade_count;
  // What a saved row may hold: more medals of one kind and grade than this
  // in one sub-level mark a damaged file.
  static constexpr std::uint32_t max_saved_count = 100000;
  // Places a saved slot may name (the game's screen).
  static constexpr std::int32_t screen_width = 800;
  static constexpr std::int32_t screen_height = 600;

  struct Slot {
    std::uint32_t count = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::shared_ptr<MedalStaticRenderer> icon;
  };

  // A saved row as read, before it is shown.
  struct Saved {
    std::int32_t slot_count = 0;
    std::array<Slot, slot_total> slots{};
  };
  // Reads the block with its bounds checked: at most slot_total places, counts
  // up to max_saved_count, places on the screen, no more slots in use than
  // places given. Raises io::Failure on a stream failure or a value out of
  // bounds.
  static Saved read_saved(io::IStream& in);

  // The desktop may be null (no campaign booking, renderers without one).
  MedalRow(GameDesktop* desktop, SoundOutput& sounds);
  ~MedalRow() override;

  void reset() override;
  // Books the medal for the player, gives its slot a place on its first
  // medal, and sends an icon flying there. A kind or grade out of range is
  // ignored.
  void add_medal(const logic::MedalId& medal) override;
  void on_medal_arrived(const logic::MedalId& medal) override;
  // One byte 0, u32 slot count, then count, x, y of every slot in
  // kind-major order: 869 bytes.
  void save(io::OStream& out) const override;
  // read_saved, then the standing icons of the slots in use; on an error
  // the row is as it was.
  void load(io::IStream& in) override;

  std::int32_t slot_count() const { return slot_count_; }
  // Null for a kind or grade out of range.
  const Slot* slot(const logic::MedalId& medal) const;

 private:
  Slot* find(const logic::MedalId& medal);
  void play(const char* sound);

  GameDesktop* desktop_;
  SoundOutput& sounds_;
  std::int32_t slot_count_ = 0;
  std::array<Slot, slot_total> slots_{};
};

}  // namespace nurax::ob::gui
