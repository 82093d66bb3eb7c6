/*
 * Answers every lookup with null and installs nothing, so a caller must handle a null result
 * whatever path or name it passes.
 */
#include "config/property_views.h"

namespace nurax::properties {

PropertyView* find_property_view(const std::string&, const std::string&) { return nullptr; }

PropertyDescription* find_property_description(const std::string&, const std::string&) { return nullptr; }

PropertyHook* find_property_hook(const std::string&) { return nullptr; }

PropertyHook* find_property_hook(const std::string&, const std::string&) { return nullptr; }

void install_property_hooks(PropertyWindowHooks*) {}

}  // namespace nurax::properties
