/*
 * Keeps a place, a count and an icon for each medal kind and grade, and stores them in a stream.
 * add_medal fixes a slot's place on its first medal and raises the count at once, while
 * on_medal_arrived makes or increments the standing icon, so the count runs ahead of the icon
 * during a flight. slot_count_ is the index of the next free place. load takes checked values from
 * read_saved and changes the row only after the icons are made.
 */
#include "gui/view/medal_row.h"

#include <algorithm>
#include <array>

#include "core/campaign_player.h"
#include "core/profile.h"
#include "core/session.h"
#include "foundation/exception.h"
#include "foundation/stream/stream.h"
#include "gui/view/desktop_sounds.h"
#include "gui/view/game_desktop.h"
#include "gui/view/medal_renderers.h"
#include "lark/gui/skin.h"
#include "logic/game/medal_id.h"

namespace nurax::ob::gui {

namespace {

constexpr const char* row_node = "menu/game/medals/game-screen";

// Raises the same type that read_saved gives for a stream failure, so a caller handles both in one
// place.
void check_saved(bool ok, const char* what) {
  if (!ok) NURAX_THROW(io::Failure, std::string("medal row: ") + what + " out of range");
}

}  // namespace

MedalRow::MedalRow(GameDesktop* desktop, SoundOutput& sounds) : desktop_(desktop), sounds_(sounds) {}

MedalRow::~MedalRow() = default;

// Setting the counts to zero makes the next medal of a slot take a new place, starting from the
// first one.
void MedalRow::reset() {
  slot_count_ = 0;
  for (Slot& slot : slots_) slot = Slot();
}

MedalRow::Slot* MedalRow::find(const logic::MedalId& medal) {
  if (medal.kind < 0 || medal.kind >= kind_count || medal.grade < 0 || medal.grade >= grade_count) return nullptr;
  // Kind 2, grade 1 lands at 2 * 3 + 1 = 7; load turns the index back the same way, so both must
  // change together.
  return &slots_[static_cast<std::size_t>(medal.kind * grade_count + medal.grade)];
}

const MedalRow::Slot* MedalRow::slot(const logic::MedalId& medal) const {
  return const_cast<MedalRow*>(this)->find(medal);
}

void MedalRow::play(const char* sound) {
  sounds_.play(lark::skin()->file_path(std::string("menu/game/sounds/") + sound), false, true);
}

void MedalRow::add_medal(const logic::MedalId& medal) {
  Slot* slot = find(medal);
  if (slot == nullptr) return;
  // Without a desktop, session, profile or player the booking is skipped, but the row still counts
  // the medal.
  if (desktop_ != nullptr && desktop_->session() != nullptr) {
    if (const auto profile = desktop_->session()->current_profile()) {
      if (const auto player = profile->property<core::CampaignPlayer>()) player->add_medal(medal);
    }
  }
  // A zero count means the slot has no place yet, so the count may only be raised after this test.
  if (slot->count == 0) {
    lark::Skin& skin = *lark::skin();
    const math::Point2<int> origin = skin.position(row_node);
    const math::Dimensions2<int> size = skin.dimensions(row_node);
    // A row of no places would divide by zero: it becomes one column.
    const std::int32_t per_row = std::max(skin.int_value(row_node, "num_at_row"), 1);
    slot->x = (slot_count_ % per_row) * size.width + origin.x;
    slot->y = origin.y + (slot_count_ / per_row) * size.height;
    ++slot_count_;
  }
  if (desktop_ != nullptr) {
    desktop_->add_renderer(std::make_shared<MedalDynamicRenderer>(
        desktop_, *this, medal, math::Point2<float>(static_cast<float>(slot->x), static_cast<float>(slot->y))));
  }
  ++slot->count;
  play("medal_start_fly");
}

void MedalRow::on_medal_arrived(const logic::MedalId& medal) {
  Slot* slot = find(medal);
  if (slot == nullptr) return;
  if (slot->icon) {
    slot->icon->increment();
  } else {
    slot->icon = std::make_shared<MedalStaticRenderer>(desktop_, medal, math::Point2<std::int32_t>(slot->x, slot->y));
    if (desktop_ != nullptr) desktop_->add_renderer(slot->icon);
  }
  play("medal_arrive");
}

void MedalRow::save(io::OStream& out) const {
  io::write_byte(out, std::uint8_t{0});
  out.write_int32(slot_count_);
  for (const Slot& slot : slots_) {
    // This count includes medals still in flight; load shows them as already landed.
    out.write_int32(slot.count);
    out.write_int32(slot.x);
    out.write_int32(slot.y);
  }
}

MedalRow::Saved MedalRow::read_saved(io::IStream& in) {
  // The mask belongs to the caller's stream, so it is put back on success and on failure alike.
  const int mask = in.exceptions();
  Saved saved;
  try {
    in.exceptions(io::bad_bit | io::short_bit | io::fail_bit);
    std::uint8_t version = 0;
    io::read_byte(in, version);
    in.read_int32(saved.slot_count);
    for (Slot& slot : saved.slots) {
      in.read_int32(slot.count);
      in.read_int32(slot.x);
      in.read_int32(slot.y);
    }
  } catch (...) {
    in.exceptions(mask);
    throw;
  }
  in.exceptions(mask);
  check_saved(saved.slot_count >= 0 && saved.slot_count <= slot_total, "slot count");
  std::int32_t taken = 0;
  for (const Slot& slot : saved.slots) {
    // The place of an unused slot is not checked, since add_medal overwrites it on the first
    // medal.
    if (slot.count == 0) continue;
    ++taken;
    check_saved(slot.count <= max_saved_count, "medal count");
    check_saved(slot.x >= 0 && slot.x < screen_width && slot.y >= 0 && slot.y < screen_height, "place");
  }
  // With fewer places given than slots in use, the next new slot would land on an occupied place.
  check_saved(taken <= saved.slot_count, "slots in use");
  return saved;
}

void MedalRow::load(io::IStream& in) {
  Saved saved = read_saved(in);
  // The icons are made before the row changes: a skin error leaves it alone.
  for (std::size_t i = 0; i < saved.slots.size(); ++i) {
    Slot& slot = saved.slots[i];
    if (slot.count == 0) continue;
    // Index 7 gives kind 7 / 3 = 2 and grade 7 % 3 = 1.
    const logic::MedalId medal{static_cast<std::int32_t>(i) / grade_count, static_cast<std::int32_t>(i) % grade_count};
    slot.icon = std::make_shared<MedalStaticRenderer>(desktop_, medal, math::Point2<std::int32_t>(slot.x, slot.y));
    slot.icon->set(slot.count);
  }
  slot_count_ = saved.slot_count;
  slots_ = std::move(saved.slots);
  if (desktop_ == nullptr) return;
  for (const Slot& slot : slots_) {
    if (slot.icon) desktop_->add_renderer(slot.icon);
  }
}

}  // namespace nurax::ob::gui
