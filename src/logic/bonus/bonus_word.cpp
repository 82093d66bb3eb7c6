#include "logic/bonus/bonus_word.h"

#include <boost/make_shared.hpp>

#include "foundation/stream/factory.h"
#include "foundation/stream/stream.h"
#include "foundation/text.h"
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

// Version 0 kept a letter per byte of the UTF-8 text; 1 keeps a character.
constexpr std::uint8_t bonus_word_version = 1;

// A stored entry: the letter is a byte in version 0, a character after.
struct StoredLetter {
  std::uint32_t letter = 0;
  bool active = false;
};

// Nothing is reserved ahead of the bytes: a damaged count stops at the end
// of the stream.
std::vector<StoredLetter> read_stored_letters(io::IStream& in, std::uint32_t count, bool by_character) {
  std::vector<StoredLetter> entries;
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    std::uint8_t entry_version = 0;
    StoredLetter entry;
    io::read_byte(in, entry_version);
    if (by_character) {
      in.read_int32(entry.letter);
    } else {
      std::uint8_t byte = 0;
      io::read_byte(in, byte);
      entry.letter = byte;
    }
    io::read_byte(in, entry.active);
    if (in.good()) entries.push_back(entry);
  }
  return entries;
}

// The byte entries of version 0 become the characters of their bytes, each
// lit when its last byte was: that byte is the one set apart from the
// word's other letters (the lead bytes of one script repeat).
std::vector<BonusWord::Letter> characters_of_stored_bytes(const std::vector<StoredLetter>& entries) {
  std::string bytes;
  for (const StoredLetter& entry : entries) bytes += static_cast<char>(entry.letter);
  std::vector<BonusWord::Letter> letters;
  for (std::size_t at = 0; at < bytes.size();) {
    const wchar_t letter = next_wide_char(bytes, at);
    letters.push_back({letter, entries[at - 1].active});
  }
  return letters;
}

}  // namespace

BonusWord::BonusWord(Game* game, const std::string& text) : game_(game) {
  const std::wstring characters = to_wide(text);
  letters_.reserve(characters.size());
  for (const wchar_t c : characters) {
    // The word ends at its terminating zero.
    if (c == L'\0') break;
    letters_.push_back({c, false});
  }
}

bool BonusWord::activate_letter(wchar_t letter) {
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
    out.write_int32(static_cast<std::uint32_t>(entry.letter));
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
  const std::vector<StoredLetter> entries = read_stored_letters(in, count, version != 0);
  if (version == 0) {
    letters_ = characters_of_stored_bytes(entries);
  } else {
    for (const StoredLetter& entry : entries) letters_.push_back({static_cast<wchar_t>(entry.letter), entry.active});
  }
  for (const Letter& entry : letters_) {
    if (is_word_letter(static_cast<std::uint32_t>(entry.letter))) continue;
    letters_.clear();
    in.setstate(io::fail_bit);
    return;
  }
}

void BonusWordLife::reward() { game()->add_life(); }

void BonusWordBonus::reward() { game()->add_score(settings::bonus_word_points_for_word.value()); }

bool is_word_letter(std::uint32_t value) { return value != 0 && is_code_point(value); }

std::optional<wchar_t> draw_inactive_letter(const BonusManager& manager) {
  std::vector<wchar_t> dark;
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
