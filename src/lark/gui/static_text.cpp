/*
 * Drives a text spot that fills the control and types its text on over time. Text, font and colour
 * live in the spot; the object derived from it here adds the timing. Each update turns the elapsed
 * seconds into whole steps and a remainder, which become the spot's visible length and the fade of
 * the next group. The type-on has to be started with set_type_on and then moves only as
 * update_type_on is called.
 */
#include "lark/gui/static_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "framework/graphics/font.h"
#include "lark/gui/skin.h"
#include "lark/gui/text_spot.h"

namespace nurax::lark {

// shown counts the characters in full colour and reveal the group fading in after them; elapsed
// runs within the current period, and progress is the fraction of it that has passed.
class StaticText::Impl : public TextSpot {
 public:
  explicit Impl(StaticText* control) : owner(control) {}

  bool type_on = false;
  int step = 0;
  int shown = 0;
  int reveal = 0;
  float progress = 0;
  float elapsed = 0;
  float period = 0;
  StaticText* owner;
};

StaticText::StaticText() : impl_(std::make_unique<Impl>(this)) {}

StaticText::StaticText(Control* parent)
    : BasicStatic(parent, std::string(), lang_property_manager_id), impl_(std::make_unique<Impl>(this)) {}

StaticText::StaticText(Control* parent, const std::string& skin_path)
    : BasicStatic(parent, skin_path, lang_property_manager_id), impl_(std::make_unique<Impl>(this)) {
  if (!skin_path.empty()) read_skin(skin_path);
}

StaticText::StaticText(const std::string& skin_path)
    : BasicStatic(skin_path, lang_property_manager_id), impl_(std::make_unique<Impl>(this)) {
  if (!skin_path.empty()) read_skin(skin_path);
}

StaticText::~StaticText() = default;

void StaticText::read_skin(const std::string& path) {
  Skin* main = skin();
  if (main == nullptr || skin_reading_disabled()) return;
  // The spot too: the control may have its size already from its binding.
  const math::Dimensions2<int> size = main->dimensions(path);
  impl_->set_dimensions(size);
  set_dimensions(size);
  impl_->set_text(main->text(path));
  const std::string font_node = path + "/font";
  boost::shared_ptr<Lark::Font> font;
  try {
    font = main->font_at(font_node);
    if (!font) font = main->find_font(font_node);
  } catch (const std::runtime_error&) {
    // The skin logged the missing font; the text is then not drawn.
  }
  impl_->set_font(font);
  impl_->set_color(main->color(path));
}

void StaticText::set_text(const std::wstring& text) {
  // The spot makes a changed text wholly visible, so the restart has to come afterwards to hide it
  // again.
  impl_->set_text(text);
  if (impl_->type_on) restart_type_on();
}

const std::wstring& StaticText::text() const { return impl_->text(); }

void StaticText::set_font(const boost::shared_ptr<Lark::Font>& font) { impl_->set_font(font); }

const boost::shared_ptr<Lark::Font>& StaticText::font() const { return impl_->font(); }

void StaticText::set_color(const Lark::Color& color) { impl_->set_color(color); }

TextSpot& StaticText::text_spot() { return *impl_; }

const TextSpot& StaticText::text_spot() const { return *impl_; }

void StaticText::fit_to_text() {
  // The spot needs the control's width before it wraps, or it would fit the text to an older
  // width.
  impl_->set_dimensions(dimensions());
  impl_->fit_to_text();
  set_dimensions(impl_->dimensions());
}

void StaticText::set_type_on(int step, float period) {
  Impl& r = *impl_;
  // A negative period would never end a step: it turns the type-on off.
  r.type_on = period > 0;
  r.step = step;
  r.period = period;
  if (r.type_on) restart_type_on();
}

void StaticText::restart_type_on() {
  Impl& r = *impl_;
  if (!r.type_on) return;
  r.elapsed = 0;
  r.progress = 0;
  r.shown = 0;
  r.reveal = r.step;
  r.set_visible_length(0);
  r.set_reveal_position(r.step, 0);
}

void StaticText::update_type_on(float seconds) {
  Impl& r = *impl_;
  if (!r.type_on) return;
  r.elapsed += seconds;
  // With a period of 0.5 and 1.25 seconds elapsed, ceil(2.5) - 1 gives 2 steps, 0.25 is left and
  // progress is 0.5. At exactly 0.5 no step is taken and progress is 1, so a group can reach full
  // colour before it counts as shown.
  if (r.period < r.elapsed) {
    // As many steps as whole periods lie strictly below the elapsed time,
    // counted at once: a long frame or a tiny period never loops for long.
    const double steps = std::ceil(static_cast<double>(r.elapsed) / r.period) - 1;
    r.elapsed = static_cast<float>(r.elapsed - steps * r.period);
    const double shown = r.shown + steps * r.step;
    // Nothing stops the count at the text's length, so it is held to the range of int, outside
    // which the cast would be undefined.
    r.shown = static_cast<int>(std::clamp(shown, static_cast<double>(std::numeric_limits<int>::min()),
                                          static_cast<double>(std::numeric_limits<int>::max())));
  }
  r.progress = r.elapsed / r.period;
  r.set_visible_length(r.shown);
  r.set_reveal_position(r.reveal, r.progress);
}

int StaticText::shown_count() const { return impl_->shown; }

// The length is that of the stored text, after its escapes were replaced; an empty text is
// finished at once.
bool StaticText::type_on_finished() const { return impl_->shown >= static_cast<int>(impl_->text().size()); }

void StaticText::show_all() {
  impl_->shown = static_cast<int>(impl_->text().size());
  impl_->set_visible_length(impl_->shown);
}

void StaticText::on_draw(Lark::Graphics* g) { impl_->draw(g); }

void StaticText::adjust_dimensions(math::Dimensions2<int>& requested) { impl_->set_dimensions(requested); }

}  // namespace nurax::lark
