// The base class of everything in a sub-level's scene, and the property base
// through which the view hangs its own data on such an object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"
#include "foundation/stream/io_object.h"
#include "logic/way/angle.h"

namespace nurax::ob::logic {

class Game;
class Obj;

// Data the view hangs on a logic object (images, shadows) without the
// simulation knowing its type.
class ObjProperty {
 public:
  virtual ~ObjProperty() = default;
  virtual void on_attach(Game* game) = 0;
  virtual void on_detach(Game* game) = 0;
  virtual void update(float dt) = 0;

  Obj* owner() const { return owner_; }

 private:
  friend class Obj;
  Obj* owner_ = nullptr;
};

// Everything that stands in the scene of a running sub-level and is drawn by
// the view: position, heading, drawing angle, draw layer, the Game whose
// scene holds it, and the view's named properties.
class Obj : public io::Object {
 public:
  Obj(math::Point2<float> position, std::int32_t layer);
  // Copies the owner and shares the property instances.
  Obj(const Obj& other);
  Obj& operator=(const Obj&) = delete;
  ~Obj() override;

  // The common 21-byte start of every Obj subclass's body.
  void save(io::OStream& out) const override;
  // Clears the owner and the properties; stores the angles as read.
  void load(io::IStream& in) override;

  // A plain Obj unless a subclass overrides it.
  virtual std::unique_ptr<Obj> clone() const;
  virtual void on_update(float dt);
  // Raised after the object entered a scene (the owner is already set).
  virtual void on_attach();
  // Raised when the object leaves a scene, before the owner is cleared.
  virtual void on_detach();
  // Raised by set_game after loading, to re-bind what depends on the Game.
  virtual void relink();

  const math::Point2<float>& position() const { return position_; }
  void set_position(math::Point2<float> position) { position_ = position; }
  float direction() const { return direction_; }
  // Both angle setters fold the angle into [-2*pi, 2*pi).
  void set_direction(float radians) { direction_ = fold_angle(radians); }
  float rotation() const { return rotation_; }
  void set_rotation(float radians) { rotation_ = fold_angle(radians); }
  std::int32_t layer() const { return layer_; }
  void set_layer(std::int32_t layer) { layer_ = layer; }

  Game* game() const { return game_; }
  void set_game(Game* game);
  void attach(Game* game);
  void detach();
  void update(float dt) { on_update(dt); }

  // Properties are stored under the run-time type name of their class.
  bool has_property(const char* name) const;
  boost::shared_ptr<ObjProperty> property(const char* name) const;
  void set_property(const char* name, boost::shared_ptr<ObjProperty> p);

 private:
  Game* game_ = nullptr;
  math::Point2<float> position_;
  float direction_ = 0.0f;
  float rotation_ = 0.0f;
  std::int32_t layer_ = 0;
  std::map<std::string, boost::shared_ptr<ObjProperty>> properties_;
};

}  // namespace nurax::ob::logic
