// Bonus words lit letter by letter: the base class, the life and points words,
// and the draw of the letter a new letter bonus carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/stream/io_object.h"

namespace nurax::ob::logic {

class BonusManager;
class Game;

// A word whose letters light up one by one as letter bonuses are caught;
// with every letter lit it pays its reward and all letters go dark.
class BonusWord : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusWord";

  // One character of the word: the letters a word is spelt in and a letter
  // bonus carries are whole characters (code points), so a word beyond ASCII
  // has as many letters as it shows.
  struct Letter {
    wchar_t letter = 0;
    bool active = false;

    friend bool operator==(const Letter&, const Letter&) = default;
  };

  // One dark letter per character of the text (UTF-8).
  BonusWord(Game* game, const std::string& text);

  // Version byte 1, then the letters: u32 count and per letter a version
  // byte 1, the character as a u32 and the lit flag. Version 0 kept one
  // letter per byte of the UTF-8 text (three bytes each: a version byte, the
  // byte, the lit flag); it loads as the characters of those bytes, each lit
  // when its last byte was. Loading leaves the word unbound.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  // Lights the last entry holding the letter (lit or not), posts
  // LetterActivate with its index and checks for completion. False when
  // the word does not hold the letter.
  bool activate_letter(wchar_t letter);
  // With every letter lit: posts BonusWordComplete, rewards, darkens all.
  void check_complete();
  virtual void reward() = 0;

  const std::vector<Letter>& letters() const { return letters_; }
  Game* game() const { return game_; }
  void set_game(Game* game) { game_ = game; }

 protected:
  // The factory form: an empty word with no Game.
  BonusWord() = default;

 private:
  Game* game_ = nullptr;
  std::vector<Letter> letters_;
};

// Its reward is one more life.
class BonusWordLife : public BonusWord {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusWordLife";

  BonusWordLife() = default;
  using BonusWord::BonusWord;
  void reward() override;
};

// Its reward is "bonus_word/@points_for_word" points.
class BonusWordBonus : public BonusWord {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BonusWordBonus";

  BonusWordBonus() = default;
  using BonusWord::BonusWord;
  void reward() override;
};

// The letter a new letter bonus carries: one of the dark letters of all the
// manager's words, each entry equally likely; nothing when no letter is dark.
std::optional<wchar_t> draw_inactive_letter(const BonusManager& manager);
// Whether some word of the manager has a dark letter (draws nothing).
bool any_inactive_letter(const BonusManager& manager);
// A letter of a word, as stored, is a character other than the word's end
// (NUL): any other value is damage, which must not be played nor saved again.
bool is_word_letter(std::uint32_t value);

}  // namespace nurax::ob::logic
