// The logos of the start-up logo screen: an image, a 3-D animation or a
// Flash movie, each drawn at a given opacity and telling the screen how
// long its phases last (a negative time leaves the screen's default).
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "foundation/dimensions2.h"

namespace Lark {
class Graphics;
class Image;
}  // namespace Lark

namespace nurax::lark {

namespace a3d {
class Animation;
class AnimationRender;
}  // namespace a3d

class LogoFaderObject {
 public:
  LogoFaderObject() = default;
  LogoFaderObject(const LogoFaderObject&) = delete;
  LogoFaderObject& operator=(const LogoFaderObject&) = delete;
  virtual ~LogoFaderObject() = default;

  virtual void update(float /*seconds*/) {}
  // alpha from 0 (invisible) to 1.
  virtual void draw(Lark::Graphics* g, float alpha) = 0;
  virtual float show_time() { return -1; }
  virtual float fade_in_time() { return -1; }
  virtual float fade_out_time() { return -1; }
};

// Stretched over the content area, centred in the window.
class ImageLogoFaderObject : public LogoFaderObject {
 public:
  explicit ImageLogoFaderObject(boost::shared_ptr<Lark::Image> image);
  ~ImageLogoFaderObject() override;

  void draw(Lark::Graphics* g, float alpha) override;

 private:
  boost::shared_ptr<Lark::Image> image_;
};

// Shows at once, plays for the animation's play time and vanishes: no
// fades, and the alpha is not used.
class A3DLogoFaderObject : public LogoFaderObject {
 public:
  explicit A3DLogoFaderObject(boost::shared_ptr<a3d::Animation> animation);
  ~A3DLogoFaderObject() override;

  void update(float seconds) override;
  void draw(Lark::Graphics* g, float alpha) override;
  float show_time() override;
  float fade_in_time() override { return 0; }
  float fade_out_time() override { return 0; }

  const a3d::AnimationRender& player() const { return *player_; }

 private:
  boost::shared_ptr<a3d::AnimationRender> player_;
};

// A movie under a black fader. No movie can play on this platform, so only
// the fader shows, with the screen's default timing.
class FlashLogoFaderObject : public LogoFaderObject {
 public:
  // A path that leaves the current folder is not loaded.
  explicit FlashLogoFaderObject(const std::string& movie_path);
  ~FlashLogoFaderObject() override;

  void draw(Lark::Graphics* g, float alpha) override;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The size of the application's window, and of the content area inside it
// (the design size while a larger window is used). Without an application
// both are the skin's screen size.
math::Dimensions2<int> logo_window_size();
math::Dimensions2<int> logo_content_size();

}  // namespace nurax::lark
