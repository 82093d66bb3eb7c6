// nurax::ob::gui::SimpleGameCreator, the level builder: it restores the
// player's autosave or builds the current sub-level into a Game, and makes
// the sub-level's scenery renderers; the desktop services it needs
// (LevelBuilderHost) and the white fill of sprites.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "foundation/point2.h"
#include "gui/view/autosave_seam.h"
#include "logic/game/game_creator.h"

namespace Lark {
class Image;
class MemoryImage;
}  // namespace Lark

namespace nurax::ob::core {
class Session;
struct PortalDescriptor;
}  // namespace nurax::ob::core

namespace nurax::ob::logic {
class Game;
class GameAction;
class Obj;
}  // namespace nurax::ob::logic

namespace nurax::ob::gui {

class BasicRenderer;
class GameDesktop;
class ImageRenderer;
class PortalRenderManager;

// What the builder asks of the desktop that owns it. The game desktop
// implements it; tests give a fake.
class LevelBuilderHost {
 public:
  virtual ~LevelBuilderHost() = default;

  // Handed to every renderer the builder makes (null in tests without one).
  virtual GameDesktop* renderer_desktop() = 0;
  virtual core::Session& session() = 0;
  // The Game the builder's setup fills (reset and started through it).
  virtual logic::Game& game() = 0;
  // Restores the player's autosave over the Game (wiring it first through
  // SimpleGameCreator::wire).
  virtual AutosaveRead load_game() = 0;
  // The desktop makes an ImageRenderer of the image at (0, 0) and keeps it
  // apart from the render list as its background renderer.
  virtual void show_background(boost::shared_ptr<Lark::Image> image) = 0;
  // Null before show_background.
  virtual std::shared_ptr<ImageRenderer> background_renderer() = 0;
  virtual void add_renderer(std::shared_ptr<BasicRenderer> renderer) = 0;
  // One manager per portal pair, made from the pair with the background
  // shift already added to both ends; null until the portal renderers exist.
  virtual std::shared_ptr<PortalRenderManager> make_portal(const core::PortalDescriptor& ends) = 0;
  // The slot index is the portal index the simulation names.
  virtual void set_portals(std::vector<std::shared_ptr<PortalRenderManager>> portals) = 0;

  // The five targets the builder binds into the Game.
  virtual void on_object_added(boost::weak_ptr<logic::Obj> object) = 0;
  virtual void on_object_changed(logic::Obj* object) = 0;
  virtual void on_object_removed(boost::weak_ptr<logic::Obj> object) = 0;
  virtual void on_game_action(boost::shared_ptr<logic::GameAction> action) = 0;
  virtual math::Point2<float> cursor_position() = 0;
};

// Fills a freshly reset Game for the current player's stage. Failures are
// exceptions that leave create (the Game is then partly built): a way or
// contour file that cannot be opened raises the stream's open failure, a
// short or malformed one "Cannot load way file." or "Cannot load way-contour
// file.".
class SimpleGameCreator : public logic::GameCreator {
 public:
  // Applied to every way and contour coordinate and to the way settings and
  // contour speed; scenery positions are not scaled.
  static constexpr float level_scale = 0.78125f;

  explicit SimpleGameCreator(LevelBuilderHost& host);
  ~SimpleGameCreator() override;
  SimpleGameCreator(const SimpleGameCreator&) = delete;
  SimpleGameCreator& operator=(const SimpleGameCreator&) = delete;

  // Restores the autosave when there is one that loads (the file is kept),
  // else deletes it, builds the sub-level and starts the Game.
  void create(logic::GameSetup& setup) override;
  // Binds the host's five callbacks into the Game and applies what a saved
  // game does not hold: background, scenery, rules, colours, way settings and
  // contour speed. The autosave loader calls it before reading the Game.
  void wire(logic::GameSetup& setup);

 private:
  class Impl_;
  std::unique_ptr<Impl_> impl_;
};

// Every sprite pixel that is exactly opaque white (0xFFFFFFFF) takes the
// background pixel under it (both placed by their top-left corners); white
// pixels outside the background stay. The builder fills a private copy of
// each sprite, so an image shared through the skin's cache never carries one
// place's background to another.
void fill_white_from_background(Lark::MemoryImage& sprite, math::Point2<std::int32_t> sprite_position,
                                Lark::MemoryImage& background, math::Point2<std::int32_t> background_position);

}  // namespace nurax::ob::gui
