// nurax::ob::gui::GameDesktop, the control that plays one sub-level: it owns
// the Game, its builder, the render list, the heads-up display and the medal
// row; steps the Game each frame, steers it from input, draws the renderers
// and books the outcome in the player's campaign. It reports to the game
// screen through four callbacks and never opens a screen itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "core/stage.h"
#include "foundation/point2.h"
#include "gui/view/desktop_draw.h"
#include "lark/gui/control.h"

namespace Lark {
class Image;
}

namespace nurax::ob::core {
class Session;
}

namespace nurax::ob::logic {
class Game;
class GameAction;
class Obj;
}  // namespace nurax::ob::logic

namespace nurax::ob::gui {

class BasicRenderer;
class ImageRenderer;
class Interface;
class MedalRowPort;
class PortalRenderManager;
class ScreenSystem;
class SessionControllerBase;
class SimpleGameCreator;

// The aiming cursor's number among the application's cursors.
inline constexpr int aiming_cursor = 5;
// Where the background image's top-left corner lies on the desktop.
inline constexpr math::Point2<std::int32_t> background_position{14, 10};

class GameDesktop : public lark::Control {
 public:
  // The screen system may be null (no frame time, pointer or cursor: tests);
  // the controller gives the session and must outlive the desktop.
  GameDesktop(lark::Control* parent, ScreenSystem* screens, SessionControllerBase* controller);
  // Stops the roll sound, autosaves a running sub-level, stops the Game.
  ~GameDesktop() override;

  // Each replaces the previous function; empty ones are not raised.
  void set_on_menu(std::function<void()> callback);
  void set_on_pause(std::function<void()> callback);
  void set_on_level_complete(std::function<void()> callback);
  void set_on_mission_failed(std::function<void()> callback);

  // Builds or restores the sub-level (first frame, and after a restart).
  void start();
  void update();
  void pause();
  // Never takes the pause counter below 0.
  void resume();
  bool is_paused() const;
  void stop();
  void save_if_running();
  [[nodiscard]] bool load_game();
  // Raises the pause callback when one is set (after a restored autosave).
  void raise_on_pause();

  void add_renderer(std::shared_ptr<BasicRenderer> renderer);
  void show_background(boost::shared_ptr<Lark::Image> image);
  std::shared_ptr<ImageRenderer> background_renderer() const;
  // Null managers (portals without renderers) are kept but add nothing.
  void set_portals(std::vector<std::shared_ptr<PortalRenderManager>> portals);
  // A piece went through the portal of that index; an index the desktop
  // has no portal for is ignored.
  void on_teleportation(std::int32_t portal_index);

  core::Session* session() const;
  ScreenSystem* screen_system() const;
  float game_time() const;
  math::Point2<std::int32_t> cursor_point() const;
  // Level and sub-level counted from 1.
  const core::Stage& stage() const;

  // The Game's callbacks.
  void on_object_changed(logic::Obj* object);
  void on_game_action(const boost::shared_ptr<logic::GameAction>& action);

  // What the game-action handlers, the renderer factory and the autosave
  // reach through the desktop.
  logic::Game& game();
  const logic::Game& game() const;
  Interface& hud();
  MedalRowPort& medal_row();
  SimpleGameCreator& builder();
  const RenderList& renderers() const;
  void clear_renderers();
  // Takes every renderer showing the object out of the render list; returns
  // the weak pointer the last of them held (empty when none showed it).
  boost::weak_ptr<logic::Obj> remove_object_renderers(const logic::Obj* object);
  float draw_clock() const;
  void set_draw_clock(float game_time);
  // A chain rolled at speed this frame (the roll sound follows it).
  void on_sequence_roll(float speed);
  // Takes over a playing level-complete sound that fades out by end_time.
  void start_level_complete_sound(int handle, float start_time, float end_time);
  // Shown above the launcher after the names queued before it.
  void queue_bonus_name(const std::string& name);
  // The row of the best-results table the Game's score entered (0 first),
  // -1 when it did not enter.
  std::int32_t enter_best_result();
  bool started() const;
  // The score the HUD shows (carried over lives and restarts).
  std::int32_t shown_score() const;
  // The roll speed at which the roll sound is loudest: the slowest top roll
  // speed of the sub-level's ways; +infinity without ways.
  float reference_roll_speed() const;

 protected:
  lark::events::InterestFlag accepts_event(const lark::events::Event& event) override;
  lark::events::HandledFlag handle_event(const lark::events::Event& event) override;
  void on_draw(Lark::Graphics* g) override;

 private:
  class Impl_;
  std::unique_ptr<Impl_> impl_;
};

// Skin names of ball colours ("red" ... "wild"; "white" for anything else).
const char* color_name(std::int32_t colour);
// "jewel" and the number.
std::string jewel_name(int n);
// The skin image "jewel<n>_glowing"; raises when the skin has none.
boost::shared_ptr<Lark::Image> jewel_glowing_image(int n);

}  // namespace nurax::ob::gui
