#include "logic/bonus/bonus_word.h"

#include <boost/make_shared.hpp>

#include "foundation/stream/factory.h"
#include "foundation/stream/stream.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/counted_io.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/settings.h"
#include "platform/random.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(BonusWordBonus);
NURAX_REGISTER_FACTORY(BonusWordLife);

namespace {

constexpr std::uint8_t bonus_word_version = 0;

}  // namespace

BonusWord::BonusWord(Game* game, const std::string& text) : game_(game) {
  letters_.reserve(text.size());
  for (const char c : text) {
    // The word ends at its terminating zero.
    if (c == '\0') break;
    letters_.push_back({c, false});
  }
}

bool BonusWord::activate_letter(char letter) {
  for (std::size_t i = letters_.size(); i-- > 0;) {
    if (letters_[i].letter != letter) continue;
    letters_[i].active = true;
    game_->post_action(
        make_game_action<GameActionLetterActivate>(GameAction::LetterActivate, static_cast<std::int32_t>(i)));
    check_complete();
    return true;
  }
  return false;
}

void BonusWord::check_complete() {
  for (const Letter& entry : letters_) {
    if (!entry.active) return;
  }
  game_->post_action(boost::make_shared<GameAction>(GameAction::BonusWordComplete));
  reward();
  for (Letter& entry : letters_) entry.active = false;
}

void BonusWord::save(io::OStream& out) const {
  io::write_byte(out, bonus_word_version);
  write_count(out, letters_.size());
  for (const Letter& entry : letters_) {
    io::write_byte(out, bonus_word_version);
    io::write_byte(out, entry.letter);
    io::write_byte(out, entry.active);
  }
}

void BonusWord::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  game_ = nullptr;
  letters_.clear();
  std::uint32_t count = 0;
  if (!read_count(in, count)) return;
  // Nothing is reserved ahead of the bytes: a damaged count stops at the
  // end of the stream.
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    std::uint8_t entry_version = 0;
    Letter entry;
    io::read_byte(in, entry_version);
    io::read_byte(in, entry.letter);
    io::read_byte(in, entry.active);
    if (in.good()) letters_.push_back(entry);
  }
}

void BonusWordLife::reward() { game()->add_life(); }

void BonusWordBonus::reward() { game()->add_score(settings::bonus_word_points_for_word.value()); }

std::optional<char> draw_inactive_letter(const BonusManager& manager) {
  std::vector<char> dark;
  for (const boost::shared_ptr<BonusWord>& word : manager.words()) {
    for (const BonusWord::Letter& entry : word->letters()) {
      if (!entry.active) dark.push_back(entry.letter);
    }
  }
  if (dark.empty()) return std::nullopt;
  return dark[static_cast<std::size_t>(platform::rand()) % dark.size()];
}

bool any_inactive_letter(const BonusManager& manager) {
  for (const boost::shared_ptr<BonusWord>& word : manager.words()) {
    for (const BonusWord::Letter& entry : word->letters()) {
      if (!entry.active) return true;
    }
  }
  return false;
}

}  // namespace nurax::ob::logic
