// A data root of the test's own with an application over the framework's
// resources and the main skin built from "data/Skin.xml" with the group
// "Init" of "data/resources.xml" loaded.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/resource/resource_test_support.h"
#include "framework/widget/widget_manager.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/property_managers.h"

namespace nurax::lark::test {

class SkinnedWidgetTest : public Lark::test::ResourceTest {
 protected:
  SkinnedWidgetTest() : mManager(&mApp) {
    set_skin_file("data/Skin.xml");
    set_localized_skin_file("");
    set_resources_file(mManifest);
    set_localized_resources_file("");
    set_localization("en");
  }
  ~SkinnedWidgetTest() override {
    destroy_skin();
    set_skin_file("");
    set_resources_file("properties/resources.xml");
    set_localization("");
  }

  // Writes the skin and the group "Init" (single quotes become double
  // ones), then builds the skin.
  void MakeSkin(const std::string& skin_xml, const std::string& init_group) {
    mDir.write("data/Skin.xml", skin_xml);
    WriteManifest("<Resources id='Init'>" + init_group + "</Resources>\n");
    create_skin(&mApp.Manifest(), "Init");
  }

  PropertyManagers mProperties;
  Lark::test::ResourceApp mApp;
  Lark::WidgetManager mManager;
};

}  // namespace nurax::lark::test
