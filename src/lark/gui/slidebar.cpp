/*
 * Connects the framework's slider to a callback that takes whole percents. Each bar enters a
 * shared registry under its own id, and one listener serves them all: the slider reports id and
 * value, the listener finds the bar, and the bar converts the value and calls its callback. The
 * destructor takes the bar out of both the registry and its parent.
 */
#include "lark/gui/slidebar.h"

#include <cmath>
#include <utility>

#include "foundation/exception.h"
#include "framework/graphics/image.h"
#include "framework/widget/widget_container.h"
#include "lark/gui/skin.h"
#include "lark/gui/widget_registry.h"

namespace nurax::lark {

namespace impl {

class Listener : public Lark::SliderListener {
 public:
  void SliderVal(int id, double value) override;
};

namespace {

using SliderRegistry = WidgetRegistry<Slidebar, Listener>;

SliderRegistry& slider_registry() {
  static SliderRegistry registry;
  return registry;
}

}  // namespace

void Listener::SliderVal(int id, double value) {
  // An id without an entry is ignored, which covers a bar whose destructor has already removed it.
  if (Slidebar* bar = slider_registry().find(id)) bar->on_value(value);
}

}  // namespace impl

namespace {

// Far below one pixel of any track, far above the rounding of a float.
constexpr double percent_tolerance = 1e-4;

boost::shared_ptr<Lark::Image> thumb_of(const std::string& path) {
  const std::string id = path + "/thumb";
  if (Skin* the_skin = skin()) return the_skin->image(id);
  throw_runtime_error(NURAX_HERE, ("Image resource not found: " + id).c_str());
}

// The track is optional: find_image gives null where image(), used for the thumb, would raise.
boost::shared_ptr<Lark::Image> track_of(const std::string& path) {
  Skin* the_skin = skin();
  return the_skin != nullptr ? the_skin->find_image(path + "/track") : nullptr;
}

}  // namespace

// For 0.29f, stored as about 0.28999999, the sum is about 29.0001 and the floor 29; 0.285 gives
// 28.5001 and so 28.
int slider_percent(double value) { return static_cast<int>(std::floor(value * 100 + percent_tolerance)); }

struct Slidebar::Impl {
  std::string skin_path;
  ValueCallback on_change;
  Lark::WidgetContainer* parent = nullptr;
  Slidebar* owner = nullptr;
};

// The shared part of both public constructors. It registers the bar but leaves joining the parent
// to them, so that the skin's place and size can be set first.
Slidebar::Slidebar(Lark::WidgetContainer* parent, const std::string& skin_path,
                   const boost::shared_ptr<Lark::Image>& track, const boost::shared_ptr<Lark::Image>& thumb)
    : Lark::Slider(track, thumb, impl::slider_registry().next_id(), impl::slider_registry().listener()),
      impl_(std::make_unique<Impl>()) {
  impl::slider_registry().enter(mId, this);
  impl_->skin_path = skin_path;
  impl_->parent = parent;
  impl_->owner = this;
}

// The images are looked up before the base slider is built, so a missing thumb raises before the
// bar is registered or joined to the parent.
Slidebar::Slidebar(Lark::WidgetContainer* parent, const std::string& skin_path)
    : Slidebar(parent, skin_path, track_of(skin_path), thumb_of(skin_path)) {
  if (Skin* the_skin = skin()) {
    const math::Point2<int> position = the_skin->position(skin_path);
    const math::Dimensions2<int> size = the_skin->dimensions(skin_path);
    Resize(position.x, position.y, size.width, size.height);
  }
  if (parent != nullptr) parent->AddWidget(this);
}

Slidebar::Slidebar(Lark::WidgetContainer* parent, const boost::shared_ptr<Lark::Image>& track,
                   const boost::shared_ptr<Lark::Image>& thumb)
    : Slidebar(parent, std::string(), track, thumb) {
  if (parent != nullptr) parent->AddWidget(this);
}

Slidebar::~Slidebar() {
  impl::slider_registry().remove(mId);
  // The parent is kept as a plain pointer and used here, so it must still exist when the bar is
  // destroyed.
  if (impl_->parent != nullptr) impl_->parent->RemoveWidget(this);
  impl_.reset();
}

void Slidebar::set_value(float value) { SetValue(value); }

// Dividing by 100.0 keeps the fraction: 29 becomes 0.29, where whole-number division would give 0.
void Slidebar::set_value_percent(int percent) { SetValue(percent / 100.0); }

int Slidebar::value_percent() const { return slider_percent(mVal); }

void Slidebar::set_on_change(ValueCallback callback) { impl_->on_change = std::move(callback); }

// Called for each value passed on, even if the percent stays the same: 0.291 and 0.295 both report
// 29. Without a callback the value is dropped.
void Slidebar::on_value(double value) {
  if (impl_->on_change) impl_->on_change(slider_percent(value));
}

}  // namespace nurax::lark
