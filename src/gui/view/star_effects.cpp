/*
 * Builds the short-lived star effects of game actions out of spot renderers. Each spawner fetches
 * its skin images, draws random speeds and directions, collects the stars in a list and wraps that
 * list in one effect renderer; the single-star form of the level-complete effect is returned bare.
 * Nothing is added to the desktop here, so the caller must append the result. The random values
 * come from a shared generator, which makes the number and order of draws part of the behaviour:
 * adding, dropping or swapping one changes the values that later code receives.
 */
#include "gui/view/star_effects.h"

#include <cmath>
#include <string>

#include "framework/graphics/image.h"
#include "gui/settings.h"
#include "gui/view/effect_renderer_simple.h"
#include "gui/view/explosive_spot_renderer.h"
#include "gui/view/game_desktop.h"
#include "gui/view/spot_renderer.h"
#include "gui/view/view_random.h"
#include "lark/gui/skin.h"

namespace nurax::ob::gui {

namespace {

using Point = math::Point2<float>;
using Image = boost::shared_ptr<Lark::Image>;

constexpr float pi = 3.1415927f;
constexpr float two_pi = 6.2831855f;
// 15 degrees, the widest angle above the horizontal at which the big catch-bonus stars set off.
constexpr float pi_12 = 0.2617994f;
// Positive y points down the screen, so this pulls stars downwards: after one second a star has
// gained 300 units/s of fall.
constexpr Point falling_star_gravity{0.0f, 300.0f};
constexpr std::uint8_t effects_star_flag = 1;

Image skin_image(const char* id) { return lark::skin()->image(id); }

// What sets a star apart from the effects' default one (unturned, still,
// from the animation's start, additive, on the effect layer, not looping).
struct StarMotion {
  Point velocity{};
  Point acceleration{};
  float angle = 0.0f;
  float start_time = 0.0f;
  std::int32_t layer = render_layer::effect;
};

std::shared_ptr<SpotRenderer> make_star(GameDesktop* desktop, const Image& image, Point at, float play_time,
                                        const StarMotion& motion = {}) {
  // Additive is fixed to true and looping to false, so a star made here has a finite life of
  // play_time - start_time and its effect can come to an end.
  return std::make_shared<SpotRenderer>(desktop, image, at, motion.angle, motion.velocity, motion.acceleration,
                                        motion.start_time, play_time, true, motion.layer, false, effects_star_flag);
}

// A unit vector with y downwards: 0 points right, pi / 2 down, pi left, and the angles between pi
// and two_pi point up.
Point direction(float theta) { return {std::cos(theta), std::sin(theta)}; }

// A velocity of the given speed in a random direction (one draw).
Point random_velocity(float speed) {
  const Point d = direction(uniform(0.0f, two_pi));
  return {d.x * speed, d.y * speed};
}

float dispersed_speed(float speed, float dispersion) {
  // The dispersion is a fraction of the speed: 200 with 0.25 gives a value from 150 to 250. It
  // costs one draw even when the dispersion is 0.
  return uniform(speed * (1.0f - dispersion), speed * (1.0f + dispersion));
}

std::shared_ptr<EffectRendererSimple> make_effect(GameDesktop* desktop, std::list<EffectItem> items,
                                                  std::int32_t layer = render_layer::effect) {
  return std::make_shared<EffectRendererSimple>(desktop, layer, std::move(items));
}

// `count` stars flying off in random directions at one speed.
void add_scattered_stars(std::list<EffectItem>& items, GameDesktop* desktop, const Image& image, Point at, int count,
                         float speed, float play_time) {
  for (int i = 0; i < count; ++i) {
    // The same speed and play time for all makes the stars spread as a ring, with a radius of
    // speed times age.
    items.push_back({0.0f, make_star(desktop, image, at, play_time, {.velocity = random_velocity(speed)})});
  }
}

// One kind of a burst's stars: configured count + 1 of them (none for a
// count below 0), each with its dispersed speed drawn before its direction.
struct BurstKind {
  const char* image;
  std::int32_t num_stars;
  float play_time;
  float speed;
};

void add_burst_stars(std::list<EffectItem>& items, GameDesktop* desktop, const BurstKind& kind, float dispersion,
                     Point at, std::int32_t layer) {
  const Image image = skin_image(kind.image);
  // Widened before the addition so that the largest 32-bit setting cannot overflow. A setting of 0
  // still gives one star, while -1 gives a count of 0 and the loop does not run.
  const std::int64_t count = static_cast<std::int64_t>(kind.num_stars) + 1;
  for (std::int64_t i = 0; i < count; ++i) {
    const float speed = dispersed_speed(kind.speed, dispersion);
    // Speed and angle are drawn in separate statements because C++ leaves the evaluation order of
    // function arguments open, and the draw order must stay fixed.
    const Point d = direction(uniform(0.0f, two_pi));
    items.push_back({0.0f, make_star(desktop, image, at, kind.play_time,
                                     {.velocity = {d.x * speed, d.y * speed}, .layer = layer})});
  }
}

std::shared_ptr<EffectRendererSimple> make_burst(GameDesktop* desktop, const BurstKind& first, const BurstKind& second,
                                                 float dispersion, Point at, std::int32_t layer) {
  std::list<EffectItem> items;
  // The first kind takes all its draws before the second, so changing the first kind's star count
  // also changes the second kind's random values.
  add_burst_stars(items, desktop, first, dispersion, at, layer);
  add_burst_stars(items, desktop, second, dispersion, at, layer);
  return make_effect(desktop, std::move(items), layer);
}

}  // namespace

std::shared_ptr<EffectRendererSimple> create_consuming_effect(GameDesktop* desktop, const math::Point2<float>& point,
                                                              std::int32_t colour) {
  // Leaves before any image lookup or random draw, so colour 0 does not advance the generator.
  if (colour == 0) return nullptr;
  // The joined string is a temporary that lives to the end of this statement, so the pointer from
  // c_str() is valid during the lookup but must not be kept for later.
  const Image image = skin_image((std::string("consuming_") + color_name(colour)).c_str());
  // The span of U(0.52, 0.78) as the game has always computed it.
  const float play_time = uniform(0.0f, 1.0f) * 0.26000005f + 0.52f;
  // Skips up to the first fifth of the animation so that balls consumed together do not look
  // alike. With a play time of 0.6 the start lies between 0 and 0.12, leaving a life of 0.48 to
  // 0.6 seconds.
  const float start_time = uniform(0.0f, 0.2f * play_time);
  const float angle = uniform(0.0f, two_pi);
  return make_effect(desktop,
                     {{0.0f, make_star(desktop, image, point, play_time, {.angle = angle, .start_time = start_time})}});
}

std::shared_ptr<EffectRendererSimple> create_catch_bonus_effect(GameDesktop* desktop,
                                                                const math::Point2<float>& point) {
  constexpr int small_stars = 11;
  constexpr float play_time = 2.0f;
  // The big stars get no acceleration and fly straight, covering 400 * 2 = 800 pixels in their
  // life.
  constexpr float big_speed = 400.0f;
  const Image small = skin_image("catch_bonus_star_small");
  const Image big = skin_image("catch_bonus_star_big");
  std::list<EffectItem> items;
  for (int i = 0; i < small_stars; ++i) {
    const float speed = uniform(0.0f, 200.0f);
    // Only the upper half circle, so the small stars go up first and then fall. One sent straight
    // up at 200 stops after 200 / 300 = 0.67 s, about 67 pixels higher, and then drops.
    const Point d = direction(uniform(pi, two_pi));
    items.push_back({0.0f, make_star(desktop, small, point, play_time,
                                     {.velocity = {d.x * speed, d.y * speed}, .acceleration = falling_star_gravity})});
  }
  // One to the left and one to the right, both slightly upwards.
  for (const auto& [from, to] : {std::pair{pi, pi + pi_12}, std::pair{two_pi - pi_12, two_pi}}) {
    // Near pi the cosine is close to -1, near two_pi close to 1, which gives left and right; the
    // sine is zero or slightly negative in both ranges, hence the small lift.
    const Point d = direction(uniform(from, to));
    items.push_back(
        {0.0f, make_star(desktop, big, point, play_time, {.velocity = {d.x * big_speed, d.y * big_speed}})});
  }
  return make_effect(desktop, std::move(items));
}

std::shared_ptr<EffectRendererSimple> create_lightning_effect(GameDesktop* desktop, const math::Point2<float>& point,
                                                              bool intensive) {
  const Image image = skin_image(intensive ? "lightning_intensive_effect" : "lightning_effect");
  // The picture stands on the point.
  const float height = image ? static_cast<float>(image->GetCelHeight()) : 0.0f;
  // A spot is placed by its centre, so the centre goes up by half the height: a picture 100 high
  // at y = 300 is centred on 250 and its bottom edge lies at 300.
  return make_effect(desktop, {{0.0f, make_star(desktop, image, {point.x, point.y - height / 2.0f}, 0.5f)}});
}

std::shared_ptr<EffectRendererSimple> create_explosion_effect(GameDesktop* desktop, const math::Point2<float>& point,
                                                              bool intensive) {
  const Image centre = skin_image("explosion_center_star");
  const Image first = skin_image("explosion_star0");
  const Image second = skin_image("explosion_star1");
  std::list<EffectItem> items{{0.0f, make_star(desktop, centre, point, 0.7f)}};
  // The first kind travels 100 pixels (200) in 0.7 s, the second 120 (220) in 0.35 s.
  add_scattered_stars(items, desktop, first, point, intensive ? 31 : 21, intensive ? 285.714294f : 142.857147f, 0.7f);
  // More than twice as fast as the first kind but alive for half as long, these stars form an
  // outer ring: in the normal effect they are 120 pixels out at 0.35 s, when the first kind has
  // reached 50.
  add_scattered_stars(items, desktop, second, point, intensive ? 46 : 31, intensive ? 628.571411f : 342.857147f, 0.35f);
  return make_effect(desktop, std::move(items));
}

std::shared_ptr<EffectRendererSimple> create_intensify_effect(GameDesktop* desktop, const math::Point2<float>& point) {
  return make_effect(desktop, {{0.0f, make_star(desktop, skin_image("intensify_effect"), point, 0.5f)}});
}

std::shared_ptr<EffectRendererSimple> create_roll_in_effect(GameDesktop* desktop, const math::Point2<float>& point) {
  constexpr int rockets = 6;
  constexpr int sparks = 6;
  const Image centre = skin_image("roll_in_center_star");
  const Image rocket = skin_image("roll_in_star0");
  const Image spark = skin_image("roll_in_star1");
  std::list<EffectItem> items{{0.0f, make_star(desktop, centre, point, 0.5f)}};
  for (int i = 0; i < rockets; ++i) {
    // 150 pixels out, then 75 pixels of sparks from where it stopped.
    auto head = make_star(desktop, rocket, point, 0.65f, {.velocity = random_velocity(230.769241f)});
    std::list<EffectItem> burst;
    // The sparks are made now, centred on the rocket's starting point, with their directions
    // already drawn; 113.63636 * 0.66 gives their 75 pixels. The rocket's own direction was drawn
    // before them.
    add_scattered_stars(burst, desktop, spark, point, sparks, 113.63636f, 0.66f);
    // Both the rocket and its sparks are handed over by move, so each turn of the loop has to
    // build a fresh pair.
    items.push_back({0.0f, std::make_shared<ExplosiveSpotRenderer>(desktop, std::move(head), std::move(burst))});
  }
  return make_effect(desktop, std::move(items));
}

std::shared_ptr<BasicRenderer> create_level_complete_effect(GameDesktop* desktop, std::int32_t layer,
                                                            const math::Point2<float>& point, bool burst) {
  // The single star uses no random draw. The two forms have different types, which is why the
  // function returns the base class.
  if (!burst) {
    return make_star(desktop, skin_image("effect_level_complete"), point,
                     settings::level_complete_effect_time_usual_star.value(), {.layer = layer});
  }
  return make_burst(
      desktop,
      {"effect_level_complete_explosion_star0", settings::level_complete_effect_num_stars0.value(),
       settings::level_complete_effect_time_star0.value(), settings::level_complete_effect_speed_star0.value()},
      {"effect_level_complete_explosion_star1", settings::level_complete_effect_num_stars1.value(),
       settings::level_complete_effect_time_star1.value(), settings::level_complete_effect_speed_star1.value()},
      settings::level_complete_effect_speed_dispersion.value(), point, layer);
}

std::shared_ptr<EffectRendererSimple> create_head_and_tail_effect(GameDesktop* desktop,
                                                                  const math::Point2<float>& point) {
  return make_burst(
      desktop,
      {"effect_head_and_tail_destroing_star0", settings::effect_head_and_tail_destroing_num_stars0.value(),
       settings::effect_head_and_tail_destroing_time_star0.value(),
       settings::effect_head_and_tail_destroing_speed_star0.value()},
      {"effect_head_and_tail_destroing_star1", settings::effect_head_and_tail_destroing_num_stars1.value(),
       settings::effect_head_and_tail_destroing_time_star1.value(),
       settings::effect_head_and_tail_destroing_speed_star1.value()},
      settings::effect_head_and_tail_destroing_speed_dispersion.value(), point, render_layer::effect);
}

std::shared_ptr<BasicRenderer> create_medal_effect(GameDesktop* desktop, math::Point2<float> point,
                                                   math::Point2<float> base_velocity) {
  const Image image = skin_image("effect_medal");
  const float play_time = settings::effect_medal_time_star.value();
  const float nominal = settings::effect_medal_speed_star.value();
  const float dispersion = settings::effect_medal_speed_dispersion.value();
  // As in the other bursts, one star more than configured, computed in 64 bits.
  const std::int64_t count = static_cast<std::int64_t>(settings::effect_medal_num_stars.value()) + 1;
  std::list<EffectItem> items;
  for (std::int64_t i = 0; i < count; ++i) {
    const float speed = dispersed_speed(nominal, dispersion);
    const Point d = direction(uniform(0.0f, two_pi));
    // The base velocity is added after the dispersion, so it shifts all stars equally and the
    // whole burst drifts along. A star thrown left at 100 with a base of 100 to the right starts
    // with no sideways speed.
    const Point velocity{d.x * speed + base_velocity.x, d.y * speed + base_velocity.y};
    items.push_back({0.0f, make_star(desktop, image, point, play_time,
                                     {.velocity = velocity, .acceleration = falling_star_gravity})});
  }
  return make_effect(desktop, std::move(items));
}

}  // namespace nurax::ob::gui
