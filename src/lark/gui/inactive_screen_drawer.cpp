/*
 * Lays a grey snapshot over a screen while another screen covers it. create_inactive_screen_drawer
 * makes the drawer when the common skin asks for it; from then on on_update decides whether the
 * screen is covered and moves the opacity, and on_draw only blends what it finds. The two share
 * image_ and alpha_: an empty image_ means not covered, so dropping it is what makes the next
 * cover capture again and restart the fade from 0.
 */
#include "lark/gui/inactive_screen_drawer.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "foundation/profile/profile.h"
#include "framework/color.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/screen_capture.h"
#include "lark/gui/skin.h"

namespace nurax::lark {

namespace {

constexpr float opaque = 255;

float skin_alpha_inc_time(const std::string& node) {
  Skin* common = common_skin();
  return common != nullptr ? common->float_value_or(node, "alpha_inc_time", 1.0f) : 1.0f;
}

}  // namespace

InactiveScreenDrawer::InactiveScreenDrawer(BasicScreen& screen)
    : Control(std::string(), lang_property_manager_id), screen_(&screen) {
  // It covers the root: the mouse must reach the root's widgets through it.
  widget()->mMouseVisible = false;
  place_in_front_of_root();
}

// Changes nothing when the sibling order is already right: root, own, modal stays as it is, while
// root, modal, own is reordered.
void InactiveScreenDrawer::place_in_front_of_root() {
  if (!screen_->has_control()) return;
  Lark::Widget* root = screen_->control().widget();
  Lark::WidgetContainer* container = root->mParent;
  if (container == nullptr) return;
  Lark::Widget* own = widget();
  if (own->mParent != container) container->AddWidget(own);
  const auto& siblings = container->mWidgets;
  const auto at_root = std::find(siblings.begin(), siblings.end(), root);
  if (at_root == siblings.end() || std::next(at_root) == siblings.end() || *std::next(at_root) != own) {
    container->PutInfront(own, root);
  }
}

InactiveScreenDrawer_BlackAndWhite::InactiveScreenDrawer_BlackAndWhite(BasicScreen& screen, const std::string& node)
    : InactiveScreenDrawer_BlackAndWhite(screen, skin_alpha_inc_time(node)) {}

InactiveScreenDrawer_BlackAndWhite::InactiveScreenDrawer_BlackAndWhite(BasicScreen& screen, float alpha_inc_time)
    : InactiveScreenDrawer(screen), alpha_inc_time_(alpha_inc_time) {}

void InactiveScreenDrawer_BlackAndWhite::on_update(float seconds) {
  InactiveScreenDrawer::on_update(seconds);
  BasicScreen& covered = screen();
  if (!covered.has_system() || !covered.is_shown() || covered.is_top()) {
    image_.reset();
    return;
  }
  if (!image_) {
    const ProfileScope scope("InactiveScreenDrawer_BlackAndWhite::on_update");
    // Taken on the first covered update only, so later changes of the screen underneath do not
    // show in the copy.
    image_ = boost::shared_ptr<Lark::MemoryImage>(create_screen_image(covered).release());
    convert_to_grey(*image_);
    alpha_ = 0;
    // The root may have left and rejoined the tree since the last cover.
    place_in_front_of_root();
  }
  // A fade time of 0 or less (or not a number) would give no finite step.
  if (!(alpha_inc_time_ > 0)) {
    alpha_ = opaque;
    return;
  }
  // With a fade time of 0.5 s and updates of 0.1 s the step is 51, so full opacity comes after
  // five updates, the capturing one included. The cap keeps the alpha that on_draw puts into its
  // colour within 255.
  alpha_ = std::min(opaque, alpha_ + seconds * opaque / alpha_inc_time_);
}

void InactiveScreenDrawer_BlackAndWhite::on_draw(Lark::Graphics* g) {
  InactiveScreenDrawer::on_draw(g);
  if (!image_) return;
  // Colorizing is switched on below so that the colour, and with it the alpha, acts on the image;
  // both settings are saved here and put back for the caller.
  const Lark::Color color = g->GetColor();
  const bool colorize = g->GetColorizeImages();
  g->SetColorizeImages(true);
  g->SetColor(Lark::Color(255, 255, 255, static_cast<int>(alpha_)));
  g->DrawImage(image_.get(), 0, 0);
  g->SetColor(color);
  g->SetColorizeImages(colorize);
}

void convert_to_grey(Lark::MemoryImage& image) {
  const ProfileScope scope("convert_to_grey");
  std::uint32_t* bits = image.GetBits();
  if (bits == nullptr) return;
  // A negative width or height counts as 0; cast directly it would become a huge unsigned count.
  const std::size_t count = static_cast<std::size_t>(std::max(image.GetWidth(), 0)) *
                            static_cast<std::size_t>(std::max(image.GetHeight(), 0));
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t pixel = bits[i];
    const std::uint32_t red = (pixel >> 16) & 0xFF;
    const std::uint32_t green = (pixel >> 8) & 0xFF;
    const std::uint32_t blue = pixel & 0xFF;
    // The weights add up to 1, so the result fits one byte and the shifted copies cannot overlap.
    // Red 200, green 101 and blue 50 give 60.6 + 60 + 5 = 125.6, stored as 125 in all three
    // channels.
    const auto grey = static_cast<std::uint32_t>(0.6 * green + 0.3 * red + 0.1 * blue);
    bits[i] = (pixel & 0xFF000000u) | grey << 16 | grey << 8 | grey;
  }
  image.BitsChanged();
}

std::string inactive_screen_drawer_node(const BasicScreen& screen) {
  return screen.skin_path() + "/InactiveScreenDrawer" + "/BlackAndWhite";
}

std::shared_ptr<InactiveScreenDrawer> create_inactive_screen_drawer(BasicScreen& screen) {
  Skin* common = common_skin();
  if (common == nullptr || !screen.has_control()) return nullptr;
  const std::string node = inactive_screen_drawer_node(screen);
  if (!common->attribute_exist(node, "enabled") || !common->bool_value(node, "enabled", false)) return nullptr;
  auto drawer = std::make_shared<InactiveScreenDrawer_BlackAndWhite>(screen, node);
  const Control& root = screen.control();
  drawer->set_position(root.position());
  drawer->set_dimensions(root.dimensions());
  return drawer;
}

}  // namespace nurax::lark
