// nurax::ob::gui::PlatformRenderer: the launcher's picture and shadow, the
// preview of its next ball at its two sockets, and the lightnings that
// crackle one at a time over it while an intensifier runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "foundation/point2.h"
#include "gui/view/basic_renderer.h"

namespace Lark {
class Image;
}

namespace nurax::ob::logic {
class Ball;
}

namespace nurax::ob::gui {

class MovableAnimationSpot;

// The skin image of the launcher's preview for a ball kind and colour.
std::string preview_image_name(std::int32_t kind, std::int32_t colour);

// The preview of the launcher's next ball; its image is looked up again
// only when the kind or the colour changes.
class PlatformPreview {
 public:
  // Null: no preview. True when the image was looked up.
  bool show(const logic::Ball* next);

  const boost::shared_ptr<Lark::Image>& image() const { return image_; }
  std::int32_t kind() const { return kind_; }
  std::int32_t colour() const { return colour_; }

 private:
  boost::shared_ptr<Lark::Image> image_;
  std::int32_t kind_ = -1;
  std::int32_t colour_ = 0;
};

// When the next lightning starts: at once when an intensifier period
// begins, then after a random gap in [min_gap, max_gap] of game time, and
// only when a lightning is idle then.
class LightningSchedule {
 public:
  // The position among the idle lightnings of the one to start now.
  std::optional<std::size_t> due(bool intensifier_active, float game_time, std::size_t idle, float min_gap,
                                 float max_gap);
  float next_time() const { return next_time_; }

 private:
  float next_time_ = std::numeric_limits<float>::infinity();
};

class PlatformRenderer : public BasicRenderer {
 public:
  PlatformRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> platform);
  ~PlatformRenderer() override;

  bool is_finished() const override { return platform_.expired(); }
  // The picture, the preview at both sockets, the playing lightnings.
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics& graphics) override;
  void update(float dt) override;
  boost::weak_ptr<logic::Obj> object() const override { return platform_; }
  bool visible_while_paused() const override { return false; }

  const boost::shared_ptr<Lark::Image>& picture() const { return picture_; }
  const boost::shared_ptr<Lark::Image>& shadow() const { return shadow_; }
  const PlatformPreview& preview() const { return preview_; }
  std::size_t lightning_count() const { return lightnings_.size(); }
  float next_lightning_time() const { return schedule_.next_time(); }

 private:
  boost::shared_ptr<Lark::Image> picture_;
  // Lightning N - 1 first.
  std::vector<std::unique_ptr<MovableAnimationSpot>> lightnings_;
  std::vector<math::Point2<float>> lightning_offsets_;
  LightningSchedule schedule_;
  PlatformPreview preview_;
  boost::shared_ptr<Lark::Image> shadow_;
  math::Point2<float> shadow_offset_;
  boost::weak_ptr<logic::Obj> platform_;
};

}  // namespace nurax::ob::gui
