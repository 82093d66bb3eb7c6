/*
 * A button whose image, font, text colour and optional animation come from the skin, with one look
 * for each of four states. The constructor reads them all through read_skin; afterwards the
 * handlers merely ask for a repaint, and updating, drawing and hit testing work from the current
 * look. A button whose skin gives it no size enters centre mode: it takes its size from the
 * current look and is placed around a remembered centre, which on_draw reads and adjust_position
 * moves.
 */
#include "lark/gui/image_text_push_button.h"

#include <array>
#include <optional>

#include "a3d/render/animation_render.h"
#include "foundation/files/data_path.h"
#include "foundation/log/log.h"
#include "foundation/profile/profile.h"
#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "lark/gui/player_animation.h"
#include "lark/gui/skin.h"

namespace nurax::lark {

namespace {

constexpr const char* types_node = "menu/buttons/";
// These values serve as indices into the looks array, so they have to stay within 0 to 3.
constexpr std::array<int, 4> states = {BasicButton::normal_state, BasicButton::active_state,
                                       BasicButton::selected_state, BasicButton::disabled_state};

// Guards the accessors that take a state from outside; an unknown state is ignored or answered
// with an empty result.
bool valid_state(int state) { return state >= 0 && state < static_cast<int>(states.size()); }

}  // namespace

struct ImageTextPushButton::Private {
  std::array<Look, 4> looks;
  // Stands in for a state without a look.
  Look none;
  std::wstring caption;
  bool centre_mode = false;
  // Meaningful in centre mode alone, in the same coordinates as position().
  math::Point2<int> centre;
};

ImageTextPushButton::ImageTextPushButton(Control* parent, const std::string& skin_path)
    : BasicButton(parent, skin_path, lang_property_manager_id), private_(std::make_unique<Private>()) {
  const ProfileScope scope("ImageTextPushButton()");
  read_skin(skin_path);
}

ImageTextPushButton::~ImageTextPushButton() = default;

// The order matters: the size test at the end needs the images, fonts and caption that the steps
// before it load. Without a skin nothing is read and the button keeps its defaults.
void ImageTextPushButton::read_skin(const std::string& path) {
  Skin* main = skin();
  if (main == nullptr) return;
  // Buttons of one type share their looks, sound and size.
  const std::string type =
      main->attribute_exist(path, "type") ? types_node + main->value(path, "type", std::string()) : path;

  // A size of (0, 0) here is what selects centre mode below.
  set_dimensions(main->dimensions(type));

  if (main->attribute_exist(type, "sound_path")) {
    // Used as written, without the data folder; it still has to stay below
    // it.
    const std::string sound = main->value(type, "sound_path", std::string());
    // The resolved path serves as a check and is then dropped; a refused sound is logged and the
    // rest of the skin is still read.
    if (resolve_data_path({}, sound)) {
      set_sound_path(sound);
    } else {
      default_error_log.message() << "Button sound refused at '" << type << "': " << sound;
    }
  }

  for (const int s : states) {
    Look& look = private_->looks[static_cast<std::size_t>(s)];
    const std::string name = state_name(s);
    const std::string own = path + "/" + name;
    const std::string shared = type + "/" + name;
    look.image = main->find_image(shared);
    // The button's own node wins over the type's, so buttons that share a type can differ in text
    // colour. The image has no such override.
    look.color = main->attribute_exist(own, "color") ? main->color(own) : main->color(shared);
  }

  const boost::shared_ptr<Lark::Font> font = main->find_font(type + "/font");
  for (const int s : states) {
    Look& look = private_->looks[static_cast<std::size_t>(s)];
    look.font = font;
    // A state's own font replaces the type's common one; states without one share the common font
    // object.
    if (boost::shared_ptr<Lark::Font> own = main->find_font(type + "/" + state_name(s) + "/font")) look.font = own;
  }

  for (const int s : states) {
    const std::string node = type + "/" + state_name(s);
    // Animations are optional per state, and a refused path skips that state alone.
    if (!main->attribute_exist(node, "animation_3d_path")) continue;
    const std::string name = main->value(node, "animation_3d_path", std::string());
    const std::optional<std::string> resolved = resolve_data_path({}, name);
    if (!resolved) {
      default_error_log.message() << "Button animation refused at '" << node << "': " << name;
      continue;
    }
    if (boost::shared_ptr<a3d::Animation> animation = player_animation(*resolved)) {
      // A renderer for each state, so their playback positions are separate.
      auto render = boost::shared_ptr<a3d::AnimationRender>(new a3d::AnimationRender());
      render->set_animation(std::move(animation));
      private_->looks[static_cast<std::size_t>(s)].animation = std::move(render);
    }
  }

  const std::string text_path = main->value(path, "text_path", std::string());
  // The attribute names a text resource rather than holding the caption itself: "play" would look
  // up "menu/buttons/play".
  if (!text_path.empty()) private_->caption = main->text(types_node + text_path);

  if (dimensions() == math::Dimensions2<int>(0, 0)) {
    private_->centre_mode = true;
    const math::Dimensions2<int> size = look_size();
    const math::Point2<int> at = position();
    // The position read so far is taken as the top left corner: at (100, 50) with an 80x20 look
    // the centre is (140, 60).
    private_->centre = {at.x + size.width / 2, at.y + size.height / 2};
    set_dimensions(size);
  }
}

// With an animation, the button's shape is what the animation shows at that moment, so a point
// over a fully transparent pixel misses. Other looks use the base class's test.
bool ImageTextPushButton::hit_test(const math::Point2<int>& point) {
  a3d::AnimationRender* animation = current_look().animation.get();
  if (animation == nullptr) return BasicButton::hit_test(point);
  // Subtracting the absolute position turns the point into the animation's own coordinates,
  // matching the (0, 0) at which on_draw places it.
  const std::uint32_t pixel = animation->get_pixel(point - absolute_position());
  // The top byte is the alpha, and the faintest one counts: 0x01000000 hits, 0x00FFFFFF does not.
  return (pixel >> 24) > 0;
}

void ImageTextPushButton::set_state_image(const boost::shared_ptr<Lark::Image>& image, int state) {
  if (valid_state(state)) private_->looks[static_cast<std::size_t>(state)].image = image;
}

boost::shared_ptr<Lark::Image> ImageTextPushButton::state_image(int state) const {
  return valid_state(state) ? private_->looks[static_cast<std::size_t>(state)].image : nullptr;
}

void ImageTextPushButton::set_text(const std::wstring& caption) { private_->caption = caption; }

const std::wstring& ImageTextPushButton::text() const { return private_->caption; }

// The image decides the size, then the caption in the look's font. An animation is not considered,
// so a look with nothing else measures (0, 0).
math::Dimensions2<int> ImageTextPushButton::look_size() const {
  const Look& look = current_look();
  if (look.image) return {look.image->GetWidth(), look.image->GetHeight()};
  if (!private_->caption.empty() && look.font) {
    return {look.font->StringWidth(private_->caption), look.font->GetHeight()};
  }
  return {0, 0};
}

const ImageTextPushButton::Look& ImageTextPushButton::look(int state) const {
  // Returns a reference, so an unknown state needs a lasting empty look rather than a temporary.
  return valid_state(state) ? private_->looks[static_cast<std::size_t>(state)] : private_->none;
}

bool ImageTextPushButton::centre_mode() const { return private_->centre_mode; }

const math::Point2<int>& ImageTextPushButton::centre() const { return private_->centre; }

void ImageTextPushButton::on_update(float seconds) {
  BasicButton::on_update(seconds);
  // Just the current state's animation advances; the others stand still until their state returns.
  if (a3d::AnimationRender* animation = current_look().animation.get()) animation->update(seconds);
}

void ImageTextPushButton::on_draw(Lark::Graphics* g) {
  BasicButton::on_draw(g);
  if (private_->centre_mode) {
    // Looks of different sizes grow and shrink around the fixed centre.
    set_dimensions(look_size());
    const math::Dimensions2<int> size = dimensions();
    // Around a centre of (140, 60), a look that grows from 80x20 to 100x30 moves the corner from
    // (100, 50) to (90, 45).
    set_position({private_->centre.x - size.width / 2, private_->centre.y - size.height / 2});
  }
  const Look& look = current_look();
  // Read again because centre mode may have changed the size just above.
  const math::Dimensions2<int> size = dimensions();
  if (look.image) g->DrawImage(look.image.get(), 0, 0, size.width, size.height);
  if (look.animation) {
    look.animation->set_position(0, 0);
    look.animation->render(g);
  }
  // The font is needed for the caption alone, so a button without one leaves before the font check
  // and logs nothing.
  if (private_->caption.empty()) return;
  if (!look.font) {
    default_error_log.message() << "looks[" << state() << "].font, base = " << skin_path();
    return;
  }
  const int x = (size.width - look.font->StringWidth(private_->caption)) / 2;
  // The text is placed by its baseline, hence the added ascent: in a 40 high button, a font of
  // height 20 and ascent 15 gives 10 + 15 = 25.
  const int y = (size.height - look.font->GetHeight()) / 2 + look.font->GetAscent();
  look.font->DrawString(g, x, y, private_->caption, look.color, Lark::Rect());
}

void ImageTextPushButton::adjust_position(math::Point2<int>& requested) {
  BasicButton::adjust_position(requested);
  if (!private_->centre_mode) return;
  const math::Dimensions2<int> size = look_size();
  // Moving the button moves its centre too; otherwise the next draw would put it back. This adds
  // the same halves that on_draw subtracts, so for an unchanged look a corner computed there leads
  // back to the same centre, without rounding drift.
  private_->centre = {requested.x + size.width / 2, requested.y + size.height / 2};
}

void ImageTextPushButton::on_selected() {
  BasicButton::on_selected();
  // No look is switched in these four handlers; a repaint is enough because on_draw fetches the
  // current look itself.
  invalidate();
}

void ImageTextPushButton::on_deselected() {
  BasicButton::on_deselected();
  invalidate();
}

void ImageTextPushButton::on_activated() {
  BasicButton::on_activated();
  invalidate();
}

void ImageTextPushButton::on_deactivated() {
  BasicButton::on_deactivated();
  invalidate();
}

}  // namespace nurax::lark
