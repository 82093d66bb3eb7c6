// nurax::lark::Slidebar: the framework's slider placed straight into a
// parent widget, its images and place taken from the skin and its value
// reported in percent to a function object.
#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <string>

#include "framework/widget/slider.h"

namespace Lark {
class Image;
class WidgetContainer;
}  // namespace Lark

namespace nurax::lark {

class Slidebar : public Lark::Slider {
 public:
  using ValueCallback = std::function<void(int percent)>;

  // The skin's image resources path + "/thumb" (required: raises "Image
  // resource not found: <id>" when missing) and path + "/track", and the
  // place and size of the path; then joins the parent.
  Slidebar(Lark::WidgetContainer* parent, const std::string& skin_path);
  // Joins the parent; nothing is read from the skin.
  Slidebar(Lark::WidgetContainer* parent, const boost::shared_ptr<Lark::Image>& track,
           const boost::shared_ptr<Lark::Image>& thumb);
  ~Slidebar() override;
  Slidebar(const Slidebar&) = delete;
  Slidebar& operator=(const Slidebar&) = delete;

  // 0 to 1, clamped; the callback is not called.
  void set_value(float value);
  void set_value_percent(int percent);
  int value_percent() const;

  void set_on_change(ValueCallback callback);
  // What the shared listener passes on.
  void on_value(double value);

 private:
  struct Impl;

  Slidebar(Lark::WidgetContainer* parent, const std::string& skin_path, const boost::shared_ptr<Lark::Image>& track,
           const boost::shared_ptr<Lark::Image>& thumb);

  std::unique_ptr<Impl> impl_;
};

// The value in whole percent, truncated; a value that lies below a whole
// percent only by binary rounding (0.29 is stored as 0.28999...) counts as
// that percent.
int slider_percent(double value);

}  // namespace nurax::lark
