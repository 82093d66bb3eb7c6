// The process's two property files, installed for one test: a selecter with
// the common and the language manager, loaded from files in a fresh folder.
#pragma once

#include <boost/make_shared.hpp>
#include <string>

#include "config/properties.h"
#include "config/property.h"
#include "lark/property_manager_selecter.h"
#include "testkit/temp_dir.h"

namespace nurax::lark::test {

class PropertyManagers {
 public:
  // Files given as XML text are written before the managers load them.
  explicit PropertyManagers(const std::string& common_xml = {}, const std::string& lang_xml = {}) {
    if (!common_xml.empty()) dir.write("properties.xml", common_xml);
    if (!lang_xml.empty()) dir.write("properties_en.xml", lang_xml);
    auto selecter = boost::make_shared<PropertyManagerSelecter>();
    selecter->register_property_manager(common_property_manager_id, dir / "properties.xml");
    selecter->register_property_manager(lang_property_manager_id, dir / "properties_en.xml");
    PropertyManagerSelecter::install(selecter);
  }
  ~PropertyManagers() { PropertyManagerSelecter::install(nullptr); }
  PropertyManagers(const PropertyManagers&) = delete;
  PropertyManagers& operator=(const PropertyManagers&) = delete;

  LarkPropertyManager& common() { return *common_property_manager(); }
  LarkPropertyManager& lang() { return *lang_property_manager(); }

  // The text of a stored property, or "<none>".
  static std::string stored(const properties::PropertyManager& manager, const std::string& path,
                            const std::string& name) {
    const properties::Properties* node = manager.find_properties(path);
    const properties::Property* property = node ? node->property(name) : nullptr;
    return property ? property->value() : "<none>";
  }

  nurax::test::TempDir dir;
};

}  // namespace nurax::lark::test
