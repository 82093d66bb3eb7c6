/*
 * Plays a queue of logos one after another, each through fade in, show and fade out. calculate
 * takes one time step off the current phase, and draw paints the logo and then moves on to the
 * next phase when the time is up. They alternate through the drawn flag, so time passes only as
 * fast as frames are painted. When the queue runs dry, on_empty may refill it; if it does not, the
 * end callback runs, or the screen closes.
 */
#include "lark/gui/logo_fader_screen.h"

#include <deque>
#include <utility>

#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/rect.h"
#include "lark/gui/app_access.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/logo_fader_object.h"

namespace nurax::lark {

namespace {

constexpr int screen_draw_mode_normal = 0;
constexpr float default_step = 0.032f;

// An invisible child of the logo screen's root that ends the sequence on a
// left click or a key press, leaving the event unhandled.
class CancelControl : public Control {
 public:
  CancelControl(Control* parent, std::function<void()> cancel)
      : Control(parent, std::string(), lang_property_manager_id), cancel_(std::move(cancel)) {}

 protected:
  events::InterestFlag accepts_event(const events::Event& event) override {
    return dynamic_cast<const SelectPressEvent*>(&event) != nullptr ||
           dynamic_cast<const KeyPressEvent*>(&event) != nullptr;
  }
  events::HandledFlag handle_event(const events::Event& /*event*/) override {
    cancel_();
    return false;
  }

 private:
  std::function<void()> cancel_;
};

}  // namespace

class LogoFaderScreen::Impl {
 public:
  explicit Impl(LogoFaderScreen& screen)
      : owner(screen), root(&screen.control()), cancel_control(root, [this] { cancel(); }) {
    make_background(Lark::Color(0, 0, 0, 255));
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The size is fixed at the time of the call, so a window that grows later is not covered until
  // the colour is set again.
  void make_background(const Lark::Color& color) {
    const math::Dimensions2<int> window = logo_window_size();
    auto image = std::make_unique<Lark::MemoryImage>();
    image->Create(window.width, window.height);
    image->Clear();
    image->FillRect(Lark::Rect(0, 0, window.width, window.height), color, screen_draw_mode_normal);
    background = std::move(image);
  }

  // The phase's own length of the current logo, or the default.
  static float or_default(float own, float fallback) { return own < 0 ? fallback : own; }

  void end() {
    // Set before the callback: a logo added inside it clears the flag again, and setting it
    // afterwards would undo that.
    ended = true;
    if (on_end) {
      on_end();
    } else {
      owner.close();
    }
  }

  // A skip ends the whole sequence.
  void cancel() {
    if (!skippable) return;
    // Goes to the end without asking on_empty, so a skip gives it no chance to refill the queue
    // here.
    logos.clear();
    end();
  }

  // After a draw: the phases whose time is up pass on, each at most once.
  void advance() {
    if (logos.empty() || remaining > 0) return;
    if (phase == phase_fade_in) {
      phase = phase_show;
      remaining = or_default(logos.front()->show_time(), show_time);
    }
    // Tested again in the same call, so a phase of length 0 is passed at once. Time overrun in the
    // previous phase is not carried over, because remaining is set afresh.
    if (phase == phase_show && remaining <= 0) {
      phase = phase_fade_out;
      remaining = or_default(logos.front()->fade_out_time(), fade_time);
    }
    if (phase != phase_fade_out || remaining > 0) return;
    logos.pop_front();
    if (logos.empty()) owner.on_empty();
    // The second test sees whether on_empty has added a logo; if so, the sequence goes on with its
    // fade in.
    if (logos.empty()) {
      // Idle before the end runs, so a logo added by the end callback starts from its fade in on a
      // later update.
      phase = phase_idle;
      end();
      return;
    }
    phase = phase_fade_in;
    remaining = or_default(logos.front()->fade_in_time(), show_time);
  }

  // The opacity of a ramp phase; nothing is drawn at or below 0.
  float ramp_alpha() const {
    // With a fade time of 2 s and 1.5 s remaining this is 0.25, so a fade in draws at 0.25 and a
    // fade out at 0.75.
    const float shown = (fade_time - remaining) / fade_time;
    return phase == phase_fade_in ? shown : 1 - shown;
  }

  std::deque<std::shared_ptr<LogoFaderObject>> logos;
  std::unique_ptr<Lark::MemoryImage> background;
  float show_time = 2.0f;
  float fade_time = 2.0f;
  float remaining = 0;
  // Starts true, so the first calculate can begin before anything has been painted.
  bool drawn = true;
  int phase = phase_idle;
  bool skippable = true;
  float step = default_step;
  EndCallback on_end;
  LogoFaderScreen& owner;
  Control* root;
  // Built from root, so it has to stay declared after it.
  CancelControl cancel_control;
  // The end has run and no logo came since: it does not run again.
  bool ended = false;
};

LogoFaderScreen::LogoFaderScreen() : impl_(std::make_unique<Impl>(*this)) {
  const math::Dimensions2<int> window = logo_window_size();
  control().set_position({0, 0});
  control().set_dimensions(window);
}

LogoFaderScreen::~LogoFaderScreen() = default;

void LogoFaderScreen::add_image(boost::shared_ptr<Lark::Image> image) {
  add_object(std::make_shared<ImageLogoFaderObject>(std::move(image)));
}

void LogoFaderScreen::add_animation(boost::shared_ptr<a3d::Animation> animation) {
  add_object(std::make_shared<A3DLogoFaderObject>(std::move(animation)));
}

void LogoFaderScreen::add_object(std::shared_ptr<LogoFaderObject> logo) {
  impl_->logos.push_back(std::move(logo));
  // New logos earn a new end once they have played.
  impl_->ended = false;
}

void LogoFaderScreen::set_show_time(float seconds) { impl_->show_time = seconds; }
void LogoFaderScreen::set_fade_time(float seconds) { impl_->fade_time = seconds; }
float LogoFaderScreen::fade_time() const { return impl_->fade_time; }
void LogoFaderScreen::set_skippable(bool skippable) { impl_->skippable = skippable; }
bool LogoFaderScreen::skippable() const { return impl_->skippable; }
void LogoFaderScreen::set_background_color(const Lark::Color& color) { impl_->make_background(color); }
void LogoFaderScreen::set_on_end(EndCallback callback) { impl_->on_end = std::move(callback); }
std::size_t LogoFaderScreen::logo_count() const { return impl_->logos.size(); }
int LogoFaderScreen::phase() const { return impl_->phase; }
float LogoFaderScreen::remaining() const { return impl_->remaining; }

void LogoFaderScreen::start() {
  // Only gives on_empty an early chance to supply logos; the first phase begins in calculate.
  if (impl_->logos.empty()) on_empty();
}

void LogoFaderScreen::on_pushed() {
  // Paired with on_popped, which switches the mode off again.
  if (Lark::LarkAppBase* app = app_base()) app->SetLoadingMode(true);
  BasicScreen::on_pushed();
}

void LogoFaderScreen::on_popped() {
  if (Lark::LarkAppBase* app = app_base()) app->SetLoadingMode(false);
  BasicScreen::on_popped();
}

void LogoFaderScreen::calculate() {
  // The application's frame time is in milliseconds: 20 becomes a step of 0.02 s.
  if (const Lark::LarkAppBase* app = app_base()) impl_->step = static_cast<float>(app->mFrameTime) / 1000.0f;
  if (impl_->logos.empty()) {
    // Asked on every update while the queue is empty, so a logo can still arrive late, whereas the
    // end runs here only once.
    on_empty();
    if (impl_->logos.empty()) {
      if (!impl_->ended) impl_->end();
      return;
    }
  }
  if (!impl_->drawn) return;
  impl_->drawn = false;
  LogoFaderObject& logo = *impl_->logos.front();
  if (impl_->phase == phase_idle) {
    impl_->phase = phase_fade_in;
    impl_->remaining = Impl::or_default(logo.fade_in_time(), impl_->show_time);
  }
  logo.update(impl_->step);
  // The update that starts a phase also uses up a step: a first fade of 2 s stands at 1.98 s when
  // it is first drawn with a step of 0.02 s.
  impl_->remaining -= impl_->step;
}

void LogoFaderScreen::draw(Lark::Graphics* g) {
  impl_->drawn = true;
  g->DrawImage(impl_->background.get(), 0, 0);
  // After a skip the queue is empty though the phase need not be idle, and only the background is
  // painted.
  if (impl_->phase == phase_idle || impl_->logos.empty()) return;
  LogoFaderObject& logo = *impl_->logos.front();
  if (impl_->phase == phase_show) {
    logo.draw(g, 1.0f);
  } else {
    const float alpha = impl_->ramp_alpha();
    // A fade in of length 0 gets here: one step of 0.02 s leaves -0.02 s, and with a fade time of
    // 2 s that gives 1.01.
    if (alpha > 1) {
      logo.draw(g, 1.0f);
    } else if (alpha > 0) {
      logo.draw(g, alpha);
    }
  }
  // Must stay last: it may drop the front logo from the queue, after which the reference above can
  // be dangling.
  impl_->advance();
}

}  // namespace nurax::lark
