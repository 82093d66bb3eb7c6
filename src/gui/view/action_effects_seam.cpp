/*
 * Connects the abstract set of action effects to the functions that build the game view's star
 * effects and floating texts. Callers work through the ActionEffects interface and get the
 * implementation from application_action_effects. Each override passes its arguments on unchanged
 * and keeps nothing, so one shared object can serve every desktop.
 */
#include "gui/view/action_effects_seam.h"

#include "gui/view/effect_renderer_simple.h"
#include "gui/view/floating_texts.h"
#include "gui/view/points_text.h"
#include "gui/view/star_effects.h"
#include "gui/view/text_renderer.h"

namespace nurax::ob::gui {

namespace {

// The star effects and floating texts of the game view.
class StarActionEffects : public ActionEffects {
 public:
  Renderer consuming(GameDesktop* desktop, math::Point2<float> position, std::int32_t colour) override {
    return create_consuming_effect(desktop, position, colour);
  }
  Renderer catch_bonus(GameDesktop* desktop, math::Point2<float> position) override {
    return create_catch_bonus_effect(desktop, position);
  }
  Renderer roll_in(GameDesktop* desktop, math::Point2<float> position) override {
    return create_roll_in_effect(desktop, position);
  }
  Renderer lightning(GameDesktop* desktop, math::Point2<float> position, bool intensive) override {
    return create_lightning_effect(desktop, position, intensive);
  }
  Renderer intensify(GameDesktop* desktop, math::Point2<float> position) override {
    return create_intensify_effect(desktop, position);
  }
  Renderer explosion(GameDesktop* desktop, math::Point2<float> position, bool intensive) override {
    return create_explosion_effect(desktop, position, intensive);
  }
  Renderer level_complete(GameDesktop* desktop, std::int32_t layer, math::Point2<float> position, bool final) override {
    return create_level_complete_effect(desktop, layer, position, final);
  }
  Renderer level_complete_points_text(GameDesktop* desktop, math::Point2<float> position,
                                      std::int32_t points) override {
    return create_level_complete_points_text(desktop, position, points);
  }
  Renderer head_and_tail(GameDesktop* desktop, math::Point2<float> position) override {
    return create_head_and_tail_effect(desktop, position);
  }
  Renderer back_home_text(GameDesktop* desktop, const logic::Way& way) override {
    return create_back_home_text(desktop, way);
  }
  // Unlike the others this returns no renderer, so the caller gets nothing to hold or place.
  void show_points(GameDesktop& desktop, const logic::GameActionPoints& points) override {
    // The gui:: prefix is needed: inside the class the plain name finds this member first, and the
    // call would recurse without end.
    gui::show_points(desktop, points);
  }
};

}  // namespace

// The object is built on the first call and the same one is returned from then on. Callers borrow
// it and must not delete it.
ActionEffects& application_action_effects() {
  static StarActionEffects effects;
  return effects;
}

}  // namespace nurax::ob::gui
