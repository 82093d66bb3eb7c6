// Animation parts that carry a list of shared controllers and update them
// in order on every animation update.
#pragma once

#include <cstddef>
#include <list>

#include <boost/shared_ptr.hpp>

#include "a3d/controllers/controller.h"
#include "foundation/stream/io_object.h"

namespace nurax::g {

class ControlledObjMixin {
 public:
  using ControllerList = std::list<boost::shared_ptr<Controller>>;
  // The most entries a list holds; appending beyond fails with a length error.
  static constexpr std::size_t max_controllers = 0x1FFFFFFE;

  ControlledObjMixin() = default;
  ControlledObjMixin(const ControlledObjMixin&) = default;
  ControlledObjMixin& operator=(const ControlledObjMixin&) = default;
  virtual ~ControlledObjMixin() = default;

  // Removes the first entry holding the controller, if any.
  virtual void remove_controller(const Controller* controller);

  // In insertion order; entries may be null.
  const ControllerList& controllers() const { return controllers_; }

 protected:
  ControllerList::iterator append_controller(boost::shared_ptr<Controller> controller);

  // u32 count, then one object record per entry, named by the controller's
  // class. Reading appends to the list and leaves the targets unset; an
  // entry whose class is unknown becomes a null entry.
  void save_controllers(io::OStream& out) const;
  void load_controllers(io::IStream& in);

  ControllerList controllers_;
};

class ControlledObj : public io::Object, public ControlledObjMixin {
 public:
  ControlledObj() = default;
  // Copies every controller through the factory of its class, within the
  // running clone pass or, when none runs, a pass of its own (ClonePass).
  ControlledObj(const ControlledObj& other);
  // Shares the other's controllers: assignment does not clone.
  ControlledObj& operator=(const ControlledObj& other) = default;

  // The controller list.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  // Appends the controller (a null one too) and makes this object its
  // target; answers the new entry's position.
  virtual ControllerList::iterator add_controller(boost::shared_ptr<Controller> controller);

  // Walks the list in order: null entries are skipped, finished controllers
  // leave it, every other controller is aimed at this object and applied.
  virtual void update(float time);
};

}  // namespace nurax::g
