/*
 * Draws the heads-up display: stage, score, lives, coins, progress, the bonus word and a menu
 * button. The texts and pictures are spots in a private implementation, laid out from skin nodes
 * under one common key when it is built. The setters change only texts, sizes and flags, and
 * on_draw() paints whatever they left. The control declines input events itself; its button
 * handles the clicks.
 */
#include "gui/view/hud.h"

#include "core/stage.h"
#include "foundation/stream/str_map.h"
#include "foundation/text.h"
#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "lark/gui/image_spot.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/skin.h"
#include "lark/gui/string_spot.h"

namespace nurax::ob::gui {

namespace {

std::string path_of(const char* key) { return std::string(Interface::skin_key) + key; }

// The size is measured after the text is set, since going from 99 to 100 needs a wider box.
void set_number(lark::StringSpot& spot, std::int32_t value) {
  spot.set_text(std::to_wstring(value));
  spot.set_dimensions(spot.text_dimensions());
}

// Colour and position come from the node itself, the font from its "/font" child.
void load_text(lark::StringSpot& spot, const char* key, bool centred) {
  lark::Skin& skin = *lark::skin();
  const std::string node = path_of(key);
  spot.set_font(skin.font_at(node + "/font"));
  spot.set_color(skin.color(node));
  spot.set_position(skin.position(node));
  if (centred) spot.set_centered();
}

void load_icon(lark::ImageSpot& spot, const char* key) {
  lark::Skin& skin = *lark::skin();
  const std::string node = path_of(key);
  // The image must be set first, because the spot's size is then taken from it.
  spot.set_image(skin.image(node));
  spot.set_position(skin.position(node));
  spot.set_dimensions(spot.image_dimensions());
}

}  // namespace

class Interface::Impl_ {
 public:
  explicit Impl_(Interface& owner) : owner_(owner), menu_(&owner, path_of("/menu")) {
    // The button calls on_menu_clicked(), which looks at menu_callback_ only at the click, so the
    // callback can be set or replaced at any time after construction.
    menu_.set_on_click([this] { on_menu_clicked(); });
    load_skin();
  }

  void load_skin() {
    load_text(stage_, "/stage", true);
    load_icon(life_icon_, "/life-image");
    load_text(lives_, "/lives", true);
    load_text(score_, "/score", true);
    set_number(score_, 0);
    load_icon(coin_icon_, "/coin-image");
    load_text(coins_, "/coins", false);
    lark::Skin& skin = *lark::skin();
    progress_.set_image(skin.image(path_of("/level-progress")));
    progress_.set_position(skin.position(path_of("/level-progress")));
    // The bar has no width until the first set_progress().
    progress_.set_dimensions({0, 0});
  }

  // The skin's text holds the placeholder %stage%; the box is measured again because the replaced
  // text may differ in length.
  void set_stage(const core::Stage& stage) {
    WStrMap variables;
    variables.set(L"%stage%", to_wide(core::to_string(stage)));
    stage_.set_text(lark::skin()->substituted_text(path_of("/stage"), variables));
    stage_.set_dimensions(stage_.text_dimensions());
  }

  void set_progress(std::uint32_t percent) {
    const math::Dimensions2<int> image = progress_.image_dimensions();
    const float share = static_cast<float>(percent) / 100.0f;
    // The width is cut to whole pixels: 33 percent of a 150 pixel image is 49.5, so 49. Keeping
    // percent within 0 to 100 is up to the caller.
    progress_.set_dimensions({static_cast<int>(share * static_cast<float>(image.width)), image.height});
  }

  // Flags are counted per wide character, not per byte of word, so they match the letters as
  // drawn. Setting the same word again puts out its lit letters.
  void set_word(const std::string& word) {
    word_ = word;
    characters_ = to_wide(word);
    letters_.assign(characters_.size(), false);
  }

  void activate_letter(std::size_t index) {
    // An index past the word's end is ignored, so a word of another length in the simulation does
    // no harm here.
    if (index < letters_.size()) letters_[index] = true;
  }

  void on_menu_clicked() {
    if (menu_callback_) menu_callback_();
  }

  // The list is in paint order, and the word comes on top. g must not be null, as it is
  // dereferenced for the word.
  void draw(Lark::Graphics* g) {
    for (lark::BasicSpot* spot : std::initializer_list<lark::BasicSpot*>{&score_, &coins_, &coin_icon_, &progress_,
                                                                         &life_icon_, &lives_, &stage_}) {
      spot->draw(g);
    }
    draw_word(*g);
  }

  void draw_word(Lark::Graphics& g) {
    lark::Skin& skin = *lark::skin();
    const boost::shared_ptr<Lark::Font> font = skin.font_at(path_of("/word/font"));
    math::Point2<int> pen = skin.position(path_of("/word"));
    g.SetFont(font);
    for (std::size_t i = 0; i < characters_.size(); ++i) {
      g.SetColor(skin.color(path_of(letters_[i] ? "/word/active-color" : "/word/inactive-color")));
      const wchar_t letter = characters_[i];
      g.DrawString(std::wstring(1, letter), pen.x, pen.y);
      // Each letter starts where the one before it ends: from 100, with widths 12 and 9, the
      // letters stand at 100, 112 and 121.
      if (font) pen.x += font->CharWidth(letter);
    }
  }

  Interface& owner_;
  lark::StringSpot stage_;
  lark::StringSpot score_;
  lark::ImageSpot life_icon_;
  lark::StringSpot lives_;
  lark::ImageSpot coin_icon_;
  lark::StringSpot coins_;
  lark::ImageSpot progress_;
  std::string word_;
  // The word by character, as drawn; one flag per character.
  std::wstring characters_;
  std::vector<bool> letters_;
  lark::ImageTextPushButton menu_;
  std::function<void()> menu_callback_;
};

Interface::Interface(lark::Control* parent, ScreenSystem* /*screens*/)
    : lark::Control(parent, skin_key, lark::lang_property_manager_id), impl_(std::make_unique<Impl_>(*this)) {}

// Defaulted here because deleting impl_ needs the complete Impl_, which the header only declares.
Interface::~Interface() = default;

void Interface::set_score(std::int32_t score) { set_number(impl_->score_, score); }
void Interface::set_lives(std::int32_t lives) { set_number(impl_->lives_, lives); }
void Interface::set_coins(std::int32_t coins) { set_number(impl_->coins_, coins); }
void Interface::set_stage(const core::Stage& stage) { impl_->set_stage(stage); }
void Interface::set_progress(std::uint32_t percent) { impl_->set_progress(percent); }
void Interface::set_word(const std::string& word) { impl_->set_word(word); }

void Interface::activate_letter(std::size_t index) { impl_->activate_letter(index); }

// Clears the flags but keeps their number, which draw_word() relies on.
void Interface::reset_letters() { impl_->letters_.assign(impl_->letters_.size(), false); }
void Interface::set_menu_callback(std::function<void()> callback) { impl_->menu_callback_ = std::move(callback); }

std::wstring Interface::score_text() const { return impl_->score_.text(); }
std::wstring Interface::lives_text() const { return impl_->lives_.text(); }
std::wstring Interface::coins_text() const { return impl_->coins_.text(); }
std::wstring Interface::stage_text() const { return impl_->stage_.text(); }
math::Dimensions2<int> Interface::progress_dimensions() const { return impl_->progress_.dimensions(); }
const std::string& Interface::word() const { return impl_->word_; }
const std::vector<bool>& Interface::letters() const { return impl_->letters_; }
void Interface::click_menu() { impl_->on_menu_clicked(); }

lark::events::InterestFlag Interface::accepts_event(const lark::events::Event&) { return false; }
lark::events::HandledFlag Interface::handle_event(const lark::events::Event&) { return false; }
void Interface::on_draw(Lark::Graphics* g) { impl_->draw(g); }

}  // namespace nurax::ob::gui
