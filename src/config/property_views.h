// What the developer property window asks about a property beyond its text:
// how to present it, its description and editor hooks. No registry of these
// is ever filled in this system, so every question is answered with nothing.
#pragma once

#include <string>

namespace nurax::properties {

class PropertyView;
class PropertyDescription;
class PropertyHook;
class PropertyWindowHooks;

PropertyView* find_property_view(const std::string& path, const std::string& name);
PropertyDescription* find_property_description(const std::string& path, const std::string& name);
PropertyHook* find_property_hook(const std::string& name);
PropertyHook* find_property_hook(const std::string& path, const std::string& name);
// Called when the property window's library is loaded; nothing to install.
void install_property_hooks(PropertyWindowHooks* window);

}  // namespace nurax::properties
