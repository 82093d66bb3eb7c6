/*
 * Holds what scene objects have in common: place, angles, layer, a pointer to their Game and a set
 * of named properties. A Game arrives in one of two ways, attach() raising on_attach() and
 * set_game() raising relink(), and subclasses hook into whichever they need. The Game pointer is
 * not owned.
 */
#include "logic/obj.h"

#include "foundation/exception.h"
#include "foundation/stream/stream.h"
#include "logic/way/angle.h"

namespace nurax::ob::logic {

namespace {

constexpr std::uint8_t obj_version = 0;

}  // namespace

Obj::Obj(math::Point2<float> position, std::int32_t layer) : position_(position), layer_(layer) {}

Obj::Obj(const Obj& other) = default;

Obj::~Obj() = default;

// Copies just the Obj part, so a subclass that needs its own data in the copy has to override
// this.
std::unique_ptr<Obj> Obj::clone() const { return std::make_unique<Obj>(*this); }

void Obj::on_update(float) {}
void Obj::on_attach() {}
void Obj::on_detach() {}
void Obj::relink() {}

void Obj::set_game(Game* game) {
  game_ = game;
  relink();
}

void Obj::attach(Game* game) {
  game_ = game;
  on_attach();
}

void Obj::detach() {
  // The hook runs while game_ is still set; Platform relies on that to take its piece out of the
  // scene.
  on_detach();
  game_ = nullptr;
}

bool Obj::has_property(const char* name) const { return properties_.count(name) != 0; }

boost::shared_ptr<ObjProperty> Obj::property(const char* name) const {
  const auto it = properties_.find(name);
  return it == properties_.end() ? boost::shared_ptr<ObjProperty>() : it->second;
}

void Obj::set_property(const char* name, boost::shared_ptr<ObjProperty> p) {
  // Checked before the lookup, because operator[] would already have created an empty entry.
  if (!p) throw_logic_error(NURAX_HERE, "An object property must not be empty");
  boost::shared_ptr<ObjProperty>& entry = properties_[name];
  if (entry) {
    // The old property is detached before the new one attaches, so the two never overlap under one
    // name.
    if (game_) entry->on_detach(game_);
    entry.reset();
  }
  entry = std::move(p);
  entry->owner_ = this;
  if (game_) entry->on_attach(game_);
}

void Obj::save(io::OStream& out) const {
  io::write_byte(out, obj_version);
  io::write_point2f(out, position_);
  out.write_int32(direction_);
  out.write_int32(rotation_);
  out.write_int32(layer_);
}

void Obj::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  game_ = nullptr;
  properties_.clear();
  // The position is one 8-byte value.
  in.read_qword(position_);
  in.read_int32(direction_);
  in.read_int32(rotation_);
  in.read_int32(layer_);
}

}  // namespace nurax::ob::logic
