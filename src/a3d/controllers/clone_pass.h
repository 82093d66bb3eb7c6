// One copy of a graph of controlled objects: each controller is copied once,
// and list entries that shared a controller share its copy.
#pragma once

#include <unordered_map>

#include <boost/shared_ptr.hpp>

#include "a3d/controllers/controller.h"

namespace nurax::g {

// The running pass of a thread is the innermost one alive. Copying a
// controlled object outside any pass opens one for each controller.
class ClonePass {
 public:
  ClonePass();
  ~ClonePass();
  ClonePass(const ClonePass&) = delete;
  ClonePass& operator=(const ClonePass&) = delete;

  // The running pass of this thread, or null.
  static ClonePass* running();

  // The copy made in this pass, made now through the factory registered
  // under the controller's class name when there is none. Throws the factory
  // exception with the name when no factory can copy it.
  boost::shared_ptr<Controller> copy_of(const Controller& source);

 private:
  std::unordered_map<const Controller*, boost::shared_ptr<Controller>> copies_;
  ClonePass* outer_;
};

}  // namespace nurax::g
