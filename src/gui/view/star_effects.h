// The spawners of the stars that decorate game actions: each builds one
// complete effect, which the caller appends to the desktop's render list.
// Unknown skin images raise the skin's error; nothing is then built.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/point2.h"

namespace nurax::ob::gui {

class BasicRenderer;
class EffectRendererSimple;
class GameDesktop;

// One consumed ball; null for colour 0.
std::shared_ptr<EffectRendererSimple> create_consuming_effect(GameDesktop* desktop, const math::Point2<float>& point,
                                                              std::int32_t colour);
std::shared_ptr<EffectRendererSimple> create_catch_bonus_effect(GameDesktop* desktop, const math::Point2<float>& point);
// The picture stands on the point.
std::shared_ptr<EffectRendererSimple> create_lightning_effect(GameDesktop* desktop, const math::Point2<float>& point,
                                                              bool intensive);
std::shared_ptr<EffectRendererSimple> create_explosion_effect(GameDesktop* desktop, const math::Point2<float>& point,
                                                              bool intensive);
std::shared_ptr<EffectRendererSimple> create_intensify_effect(GameDesktop* desktop, const math::Point2<float>& point);
// A centre star and six explosive stars.
std::shared_ptr<EffectRendererSimple> create_roll_in_effect(GameDesktop* desktop, const math::Point2<float>& point);
// A burst in the given layer, or a single star (a SpotRenderer) when burst
// is false.
std::shared_ptr<BasicRenderer> create_level_complete_effect(GameDesktop* desktop, std::int32_t layer,
                                                            const math::Point2<float>& point, bool burst);
std::shared_ptr<EffectRendererSimple> create_head_and_tail_effect(GameDesktop* desktop,
                                                                  const math::Point2<float>& point);
// Falling stars that carry the base velocity along (an EffectRendererSimple;
// declared with the medal renderers' seam).
std::shared_ptr<BasicRenderer> create_medal_effect(GameDesktop* desktop, math::Point2<float> point,
                                                   math::Point2<float> base_velocity);

}  // namespace nurax::ob::gui
