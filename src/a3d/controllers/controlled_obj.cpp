/*
 * Keeps an ordered list of shared controllers, saves and loads it, and runs it against the owning
 * object. Additions and loading both go through append_controller, which enforces the size limit,
 * but only add_controller sets a target; update sets it again before each apply.
 */
#include "a3d/controllers/controlled_obj.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

#include "a3d/controllers/clone_pass.h"
#include "a3d/shared_records.h"
#include "foundation/exception.h"
#include "foundation/stream/stream.h"

namespace nurax::g {

// ControlledObjMixin ---------------------------------------------------------

void ControlledObjMixin::remove_controller(const Controller* controller) {
  for (auto entry = controllers_.begin(); entry != controllers_.end(); ++entry) {
    if (entry->get() == controller) {
      controllers_.erase(entry);
      return;
    }
  }
}

ControlledObjMixin::ControllerList::iterator ControlledObjMixin::append_controller(
    boost::shared_ptr<Controller> controller) {
  if (controllers_.size() >= max_controllers) NURAX_THROW(std::length_error, "list<T> too long");
  return controllers_.insert(controllers_.end(), std::move(controller));
}

void ControlledObjMixin::save_controllers(io::OStream& out) const {
  out.write_int32(static_cast<std::uint32_t>(controllers_.size()));
  for (const auto& controller : controllers_) write_shared_record(out, controller.get());
}

void ControlledObjMixin::load_controllers(io::IStream& in) {
  std::uint32_t count = 0;
  if (!in.read_int32(count).good()) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    boost::shared_ptr<Controller> controller = read_shared_record_as<Controller>(in);
    // Stops at the first failed record, so a count of 1000 over a stream that ends after 3 entries
    // keeps those 3 and does not loop on.
    if (!in.good()) return;
    append_controller(std::move(controller));
  }
}

// ControlledObj --------------------------------------------------------------

ControlledObj::ControlledObj(const ControlledObj& other) : io::Object(other), ControlledObjMixin() {
  // The mixin starts empty instead of being copied, since its copy would share the controllers.
  // Inside a constructor the virtual add_controller resolves to this class's version, not to an
  // override.
  for (const auto& controller : other.controllers_) {
    if (!controller) {
      add_controller(nullptr);
    } else if (ClonePass* pass = ClonePass::running()) {
      add_controller(pass->copy_of(*controller));
    } else {
      // This pass lasts for one entry, so two entries sharing a controller get two separate copies
      // here, but one common copy inside an outer pass.
      ClonePass single;
      add_controller(single.copy_of(*controller));
    }
  }
}

void ControlledObj::save(io::OStream& out) const { save_controllers(out); }

void ControlledObj::load(io::IStream& in) { load_controllers(in); }

ControlledObj::ControllerList::iterator ControlledObj::add_controller(boost::shared_ptr<Controller> controller) {
  if (controller) controller->set_target(this);
  return append_controller(std::move(controller));
}

void ControlledObj::update(float time) {
  for (auto entry = controllers_.begin(); entry != controllers_.end();) {
    Controller* controller = entry->get();
    if (controller == nullptr) {
      ++entry;
    } else if (controller->finished()) {
      entry = controllers_.erase(entry);
    } else {
      // Loading leaves targets unset, and assignment lets several objects share a controller, so
      // the target may be null or another object until it is set here.
      controller->set_target(this);
      controller->apply(time);
      ++entry;
    }
  }
}

}  // namespace nurax::g
