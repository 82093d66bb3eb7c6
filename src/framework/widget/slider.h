// Lark::Slider: a value from 0 to 1 picked with a thumb image on a track
// image, horizontal or vertical, reported to a Lark::SliderListener.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "framework/widget/widget.h"

namespace Lark {

class SliderListener {
 public:
  SliderListener() = default;
  SliderListener(const SliderListener&) = default;
  SliderListener& operator=(const SliderListener&) = default;
  virtual ~SliderListener() = default;

  virtual void SliderVal(int /*sliderId*/, double /*value*/) {}
};

class Slider : public Widget {
 public:
  using Widget::MouseDown;
  using Widget::MouseUp;

  // The listener is required.
  Slider(const boost::shared_ptr<Image>& trackImage, const boost::shared_ptr<Image>& thumbImage, int id,
         SliderListener* listener);
  ~Slider() override;

  // Clamped to [0, 1]; the listener is not told.
  virtual void SetValue(double value);

  void Draw(Graphics* g) override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int clickCount) override;
  void MouseUp(int x, int y) override;
  void MouseDrag(int x, int y) override;

  SliderListener* mListener;
  double mVal = 0;
  std::int32_t mId;
  boost::shared_ptr<Image> mTrackImage;
  boost::shared_ptr<Image> mThumbImage;
  bool mDragging = false;
  std::int32_t mRelX = 0;  // where the thumb was grabbed
  std::int32_t mRelY = 0;
  bool mHorizontal = true;

 private:
  int Length() const;
  int ThumbLength() const;
  int ThumbPosition() const;
  bool OnThumb(int x, int y) const;
};

}  // namespace Lark
