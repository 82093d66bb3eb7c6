/*
 * Holds the process-wide hook that makes loading screens: one function stores a factory, and the
 * other calls it or returns an empty pointer.
 */
#include "lark/gui/group_loading_screen.h"

namespace nurax::lark {

namespace {

LoadingScreenFactory& installed_factory() {
  // Constructed on first use, so a caller in another file's static initialisation still finds a
  // valid factory.
  static LoadingScreenFactory factory;
  return factory;
}

}  // namespace

void set_loading_screen_factory(LoadingScreenFactory factory) { installed_factory() = std::move(factory); }

std::shared_ptr<GroupLoadingScreen> make_loading_screen() {
  const LoadingScreenFactory& factory = installed_factory();
  return factory ? factory() : nullptr;
}

}  // namespace nurax::lark
