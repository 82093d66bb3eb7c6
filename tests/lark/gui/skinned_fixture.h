// A data root of the test's own for skinned controls: a skin file, an
// English text file and a manifest, the main skin made over a manifest
// manager whose system fonts are measured fakes that record their draws.
#pragma once

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/font.h"
#include "framework/resource/resource_manager.h"
#include "framework/resource/resource_test_support.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/property_managers.h"

namespace nurax::lark::test {

// Every character 10 pixels wide.
class FakeFont : public Lark::Font {
 public:
  struct Draw {
    int x;
    int y;
    std::wstring text;
    Lark::Color color;
  };

  FakeFont(int height, int ascent) {
    mHeight = height;
    mAscent = ascent;
  }
  int StringWidth(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
  void DrawString(Lark::Graphics*, int x, int y, const std::wstring& text, const Lark::Color& color,
                  const Lark::Rect&) override {
    draws.push_back({x, y, text, color});
  }
  std::unique_ptr<Lark::Font> Duplicate() override { return std::make_unique<FakeFont>(*this); }

  std::vector<Draw> draws;
};

// "!sys:" fonts of size s are fakes s high with an ascent of s - 4.
class FakeFontManifest : public Lark::ResourceManager {
 public:
  explicit FakeFontManifest(Lark::LarkAppBase* app) : Lark::ResourceManager(app) {}

 protected:
  bool DoLoadFont(FontRes* res) override {
    if (!res->mSysFont) return Lark::ResourceManager::DoLoadFont(res);
    res->mFont = boost::make_shared<FakeFont>(res->mSize, res->mSize - 4);
    return true;
  }
};

class SkinnedTest : public Lark::test::ResourceTest {
 protected:
  SkinnedTest() {
    set_resources_file(mManifest);
    set_localized_resources_file("");
    set_localization("en");
    set_skin_file("data/Skin.xml");
    set_localized_skin_file("data/en.xml");
  }
  ~SkinnedTest() override {
    destroy_skin();
    set_skin_file("");
    set_localized_skin_file("");
    set_localization("");
    set_resources_file("properties/resources.xml");
  }

  // Writes the files (single quotes become double ones) and makes the main
  // skin, loading the manifest's group "Init".
  void MakeSkin(std::string skin_xml, std::string texts_xml, const std::string& manifest_sections) {
    std::replace(skin_xml.begin(), skin_xml.end(), '\'', '"');
    std::replace(texts_xml.begin(), texts_xml.end(), '\'', '"');
    mDir.write("data/Skin.xml", skin_xml);
    mDir.write("data/en.xml", texts_xml);
    WriteManifest(manifest_sections);
    create_skin(&mFonts, "Init");
  }
  FakeFont& Font(const std::string& id) { return dynamic_cast<FakeFont&>(*skin()->find_font(id)); }

  PropertyManagers mProperties;
  Lark::test::ResourceApp mApp;
  FakeFontManifest mFonts{&mApp};
};

}  // namespace nurax::lark::test
