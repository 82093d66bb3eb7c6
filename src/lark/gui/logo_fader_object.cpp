/*
 * Draws the logos the logo screen plays, each at the opacity the screen passes in. The image is
 * stretched onto the destination directly, the animation goes through a player that runs on the
 * time given to update, and the Flash logo is dimmed by a black layer on top whose opacity is the
 * complement of the logo's. The image and Flash logos take their sizes from the window and content
 * functions here, which share one fallback when no application exists.
 */
#include "lark/gui/logo_fader_object.h"

#include <optional>
#include <utility>

#include "a3d/render/animation_render.h"
#include "foundation/files/data_path.h"
#include "foundation/log/log.h"
#include "framework/app/lark_app_base.h"
#include "framework/color.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"
#include "framework/rect.h"
#include "framework/widget/flash_widget.h"
#include "framework/widget/widget.h"
#include "lark/gui/app_access.h"
#include "lark/gui/gui_math.h"
#include "lark/gui/skin_settings.h"

namespace nurax::lark {

namespace {

constexpr int draw_mode_normal = 0;

}  // namespace

math::Dimensions2<int> logo_window_size() {
  const Lark::LarkAppBase* app = app_base();
  return app != nullptr ? math::Dimensions2<int>{app->GetFullWidth(), app->GetFullHeight()} : screen_size();
}

math::Dimensions2<int> logo_content_size() {
  const Lark::LarkAppBase* app = app_base();
  return app != nullptr ? math::Dimensions2<int>{app->mWidth, app->mHeight} : screen_size();
}

// ---- image

ImageLogoFaderObject::ImageLogoFaderObject(boost::shared_ptr<Lark::Image> image) : image_(std::move(image)) {}

ImageLogoFaderObject::~ImageLogoFaderObject() = default;

void ImageLogoFaderObject::draw(Lark::Graphics* g, float alpha) {
  if (!image_ || g->mDestImage == nullptr) return;
  const math::Dimensions2<int> window = logo_window_size();
  const math::Dimensions2<int> content = logo_content_size();
  // Straight onto the destination: the translation and clip of g do not
  // apply.
  const Lark::Rect destination((window.width - content.width) / 2, (window.height - content.height) / 2, content.width,
                               content.height);
  g->mDestImage->StretchBlt(image_.get(), destination, Lark::Rect(0, 0, image_->GetWidth(), image_->GetHeight()),
                            Lark::Rect(0, 0, window.width, window.height), white_with_alpha(alpha), draw_mode_normal,
                            true);
}

// ---- animation

A3DLogoFaderObject::A3DLogoFaderObject(boost::shared_ptr<a3d::Animation> animation)
    : player_(new a3d::AnimationRender()) {
  player_->set_animation(std::move(animation));
  // The player sits at the negated offset, so an offset of (448, 156) places it at (-448, -156).
  const math::Point2<int> offset = screen_offset();
  player_->set_position(static_cast<float>(-offset.x), static_cast<float>(-offset.y));
}

A3DLogoFaderObject::~A3DLogoFaderObject() = default;

void A3DLogoFaderObject::update(float seconds) { player_->update(seconds); }

void A3DLogoFaderObject::draw(Lark::Graphics* g, float /*alpha*/) {
  // A finished animation leaves no last frame behind, even if the screen still draws the logo.
  if (!player_->is_finished()) player_->render(g);
}

float A3DLogoFaderObject::show_time() { return player_->play_time(); }

// ---- Flash

class FlashLogoFaderObject::Impl {
 public:
  // Black over the movie, the less the more opaque the logo.
  class Fader : public Lark::Widget {
   public:
    ~Fader() override = default;

    void Draw(Lark::Graphics* g) override {
      if (!black || g->mDestImage == nullptr) return;
      // At a logo opacity of 0.25 the black goes on at 0.75; at 1 it is fully transparent and
      // leaves the movie uncovered.
      g->mDestImage->Blt(black.get(), 0, 0, Lark::Rect(0, 0, black->GetWidth(), black->GetHeight()),
                         white_with_alpha(1 - opacity), draw_mode_normal);
    }

    float opacity = 0;
    boost::shared_ptr<Lark::MemoryImage> black;
  };

  explicit Impl(const std::string& movie_path) {
    const math::Dimensions2<int> window = logo_window_size();
    movie.Resize(0, 0, window.width, window.height);
    if (const std::optional<std::string> path = resolve_data_path("", movie_path)) {
      // The movie counts as ended when it cannot play; the fader still runs.
      static_cast<void>(movie.LoadMovie(*path));
    } else {
      default_error_log.message() << "Flash logo refused: " << movie_path;
    }
    fader.Resize(0, 0, window.width, window.height);
    fader.opacity = 0;
    fader.black.reset(new Lark::MemoryImage());
    fader.black->Create(window.width, window.height);
    fader.black->Clear();
    {
      // The drawing object lives only for this fill, so it is gone before the fader is put to use.
      Lark::Graphics black(fader.black.get());
      black.FillRect(0, 0, window.width, window.height);
    }
    movie.AddWidget(&fader);
  }
  // The movie holds a plain pointer to the fader, and members are destroyed in reverse order, the
  // fader first. Without this the movie would be left pointing at a dead widget.
  ~Impl() { movie.RemoveWidget(&fader); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  Lark::FlashWidget movie{0, nullptr};
  Fader fader;
};

FlashLogoFaderObject::FlashLogoFaderObject(const std::string& movie_path) : impl_(std::make_unique<Impl>(movie_path)) {}

FlashLogoFaderObject::~FlashLogoFaderObject() = default;

void FlashLogoFaderObject::draw(Lark::Graphics* g, float alpha) {
  // Set before the drawing, because the fader reads it in its own Draw; the movie is painted first
  // so that the black lies over it.
  impl_->fader.opacity = alpha;
  impl_->movie.Draw(g);
  impl_->fader.Draw(g);
}

}  // namespace nurax::lark
