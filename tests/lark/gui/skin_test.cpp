/*
 * Checks how a Skin turns the text of its skin file, its language file and the editable properties
 * into typed values. A typed read looks for a property first, falls back to the skin file and
 * registers what it found, so later reads follow the property and not the file. Several tests
 * therefore read twice, or look at the stored property text after a read. The fixture supplies
 * temporary files and property managers, and the last tests cover the resource lists and replacing
 * the shared skin.
 */
#include "lark/gui/skin.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "config/config.h"
#include "config/properties.h"
#include "config/property.h"
#include "framework/resource/resource_manager.h"
#include "lark/gui/skin_settings.h"
#include "lark/property_managers.h"

namespace nurax::lark {
namespace {

using math::Dimensions2;
using math::Point2;
using test::PropertyManagers;

const char* const skin_skin_xml =
    "<menu a=\"top\">"
    "<main position=\"10,20\" color=\"255,128,0\" flag=\"TRUE\" speed=\"1.5\" size=\"1.5x\" "
    "path=\"images/%name%.png\"/>"
    "<b x=\"1\"/><b x=\"2\"/>"
    "</menu>";

// The spaces are deliberate: an element's text loses its outer spaces but keeps the inner ones,
// while an attribute keeps them all.
const char* const skin_texts_xml = "<menu><window_name title=\" x \">  Main  menu  </window_name><empty/></menu>";

class SkinReads : public ::testing::Test {
 protected:
  SkinReads() {
    files.dir.write("Skin.xml", skin_skin_xml);
    files.dir.write("en.xml", skin_texts_xml);
  }
  ~SkinReads() override { set_data_folder(default_data_folder); }

  // Built on the first call, so a test can still change files or settings before it, as the data
  // folder test does.
  Skin& Main() {
    if (!main_) {
      main_ = std::make_unique<Skin>(Skin::Kind::main, nullptr, files.dir / "Skin.xml", "en", files.dir / "en.xml");
    }
    return *main_;
  }
  // Gets no text file, unlike the main skin, so its texts fall back to their paths.
  Skin& Common() {
    if (!common_) common_ = std::make_unique<Skin>(Skin::Kind::common, nullptr, files.dir / "Skin.xml", "en");
    return *common_;
  }
  // Acts as an edit made outside the skin: it replaces the property's text, creating the node or
  // the property when it is not there yet.
  static void Edit(properties::PropertyManager& manager, const std::string& node, const std::string& name,
                   const std::string& text) {
    properties::Properties* properties = manager.find_properties(node);
    if (!properties) properties = manager.create_properties(node);
    if (properties::Property* property = properties->property(name)) {
      property->set_value(text);
    } else {
      properties->add_property(properties::PropertyPtr(new properties::Property(name, text)));
    }
  }

  // Declared before the skins so that it is destroyed after them.
  PropertyManagers files;
  std::unique_ptr<Skin> main_;
  std::unique_ptr<Skin> common_;
};

TEST_F(SkinReads, LookupsUseTheSkinFilesAttributePaths) {
  Skin& skin = Main();
  // Two b elements share this path, and the value of the last one is found.
  EXPECT_EQ(skin.lookup("menu/b", "x", "-"), "2");
  // A top-level element needs the leading slash, while a nested path is written without it. Letter
  // case matters too, so "Menu/main" finds nothing.
  EXPECT_EQ(skin.lookup("menu", "a", "-"), "-");
  EXPECT_EQ(skin.lookup("/menu", "a", "-"), "top");
  EXPECT_EQ(skin.lookup("Menu/main", "position", "-"), "-");
  // A plain lookup must not register a property, unlike the typed reads.
  EXPECT_TRUE(files.lang().nodes().empty());
}

TEST_F(SkinReads, AReadRegistersThePropertyWhichThenWins) {
  Skin& skin = Main();
  EXPECT_EQ(skin.position("menu/main"), Point2<int>(10, 20));
  // The pair is stored in its normal form, so "10,20" from the file becomes "10; 20".
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/main", "position"), "10; 20");
  Edit(files.lang(), "menu/main", "position", "5; 6");
  EXPECT_EQ(skin.position("menu/main"), Point2<int>(5, 6));
  EXPECT_EQ(skin.value("menu/main", "position", ""), "5; 6");

  // The common skin consults the common file.
  Edit(files.common(), "menu/main", "speed", "2.5");
  // The skin file says 1.5, so 2.5 can only come from the edited property.
  EXPECT_EQ(Common().float_value("menu/main", "speed"), 2.5f);
  EXPECT_EQ(skin.float_value("menu/main", "speed"), 2.5f);  // moved over on the main skin's read
  EXPECT_EQ(PropertyManagers::stored(files.common(), "menu/main", "speed"), "<none>");
}

TEST_F(SkinReads, PairsNeedExactlyTwoNumbers) {
  struct Case {
    const char* text;
    Point2<int> value;
  };
  const Case cases[] = {
      {"10,20", {10, 20}}, {"10;20", {10, 20}},  {"10x20", {10, 20}}, {"10 , 20", {10, 20}},
      {"10 20", {10, 0}},  {"10,20,30", {0, 0}}, {"10", {0, 0}},      {"", {0, 0}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case has a node of its own, or the property registered by one case would answer the
    // next. n has already grown when the file is written, so n - 1 there names the same node: p/n0
    // in the first round.
    const std::string node = "p/n" + std::to_string(n++);
    files.dir.write("Skin.xml", "<p><n" + std::to_string(n - 1) + " position=\"" + c.text + "\" dimensions=\"" +
                                    c.text + "\" offset=\"" + c.text + "\"/></p>");
    Skin skin(Skin::Kind::main, nullptr, files.dir / "Skin.xml", "en");
    EXPECT_EQ(skin.position(node), c.value) << c.text;
    EXPECT_EQ(skin.offset(node), c.value) << c.text;
    EXPECT_EQ(skin.dimensions(node), Dimensions2<int>(c.value.x, c.value.y)) << c.text;
    // The second read comes from the registered property and must give the same pair as the file
    // did.
    EXPECT_EQ(skin.position(node), c.value) << "registered " << c.text;
  }
  EXPECT_EQ(Main().position("menu/absent"), Point2<int>(0, 0));
  // Even a node that does not exist leaves a property behind, filled with the zero pair.
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/absent", "position"), "0; 0");
}

TEST_F(SkinReads, ColoursTakeThreeOrFourNumbers) {
  struct Case {
    const char* text;
    Lark::Color value;
  };
  // Three numbers give an opaque colour and numbers after the fourth are ignored. Fewer than three
  // give opaque black, and 300 is kept without clamping.
  const Case cases[] = {
      {"255,128,0", {255, 128, 0, 255}}, {"255,128,0,64", {255, 128, 0, 64}}, {"1,2,3,4,5", {1, 2, 3, 4}},
      {"1,2", {0, 0, 0, 255}},           {"300,0,0", {300, 0, 0, 255}},       {"", {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    files.dir.write("Skin.xml", std::string("<c><n color=\"") + c.text + "\"/></c>");
    // All cases share one node, so the property left by the previous case has to go or it would
    // win over the new file.
    files.lang().remove_properties("c/n");
    Skin skin(Skin::Kind::main, nullptr, files.dir / "Skin.xml", "en");
    EXPECT_EQ(skin.color("c/n"), c.value) << c.text;
    EXPECT_EQ(skin.color("c/n"), c.value) << "registered " << c.text;
  }
}

TEST_F(SkinReads, BooleansAndNumbers) {
  Skin& skin = Main();
  EXPECT_TRUE(skin.bool_value("menu/main", "flag", false));
  EXPECT_TRUE(skin.bool_value("menu/main", "missing", true));
  // A default that was used is registered as well, so it can be edited later.
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/main", "missing"), "true");
  Edit(files.lang(), "menu/main", "yes", "1");
  // The text "1" does not count as true, and the default of true is not consulted because the
  // property exists.
  EXPECT_FALSE(skin.bool_value("menu/main", "yes", true));

  EXPECT_EQ(skin.float_value("menu/main", "speed"), 1.5f);
  EXPECT_EQ(skin.float_value_or("menu/main", "none", 2), 2.0f);
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/main", "none"), "2");
  Edit(files.lang(), "menu/main", "t", "2.9");
  Edit(files.lang(), "menu/main", "u", "-2.9");
  // The fraction is cut off towards zero: 2.9 gives 2 and -2.9 gives -2.
  EXPECT_EQ(skin.int_value("menu/main", "t"), 2);
  EXPECT_EQ(skin.int_value("menu/main", "u"), -2);
  EXPECT_EQ(skin.int_value_or("menu/main", "v", 7), 7);
}

TEST_F(SkinReads, BadNumbersRaiseTheCastError) {
  Skin& skin = Main();
  // Returns the error text of a failed read, or "no error" if the read succeeds.
  const auto message_of = [&](const char* name) {
    try {
      skin.float_value("menu/main", name);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message_of("missing"), "Attempt to read incorrect value of parameter 'missing' on a path 'menu/main'");
  // The whole text must be a number. The leading 1.5 in "1.5x" is not accepted on its own.
  EXPECT_EQ(message_of("size"), "Attempt to read incorrect value of parameter 'size' on a path 'menu/main'");
  // A failed read registers nothing, so the bad text does not become a property.
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/main", "missing"), "<none>");
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/main", "size"), "<none>");
  // A default stands in for a bad skin text, never for a bad property.
  EXPECT_EQ(skin.float_value_or("menu/main", "size", 3), 3.0f);
  Edit(files.lang(), "menu/main", "bad", "1.5x");
  EXPECT_THROW(skin.float_value_or("menu/main", "bad", 1), std::runtime_error);
  EXPECT_THROW(skin.int_value("menu/main", "path"), std::runtime_error);
}

TEST_F(SkinReads, FilePathsStartAtTheDataFolder) {
  // Given without a final slash, which the setting adds, so the paths below join correctly.
  set_data_folder("game/Data");
  Skin& skin = Main();
  StrMap variables;
  variables.set("%name%", "logo");
  EXPECT_EQ(skin.file_path("menu/main", variables), "game/Data/images/logo.png");
  // A node without a path gives the bare data folder and not an empty string.
  EXPECT_EQ(skin.file_path("menu/nothing"), "game/Data/");
}

TEST_F(SkinReads, ValueExistChecksPropertiesThenTheSkinFile) {
  Skin& skin = Main();
  try {
    // The path must name an attribute after "/@". Without one the call raises an error and does
    // not answer false.
    skin.value_exist("menu/main");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid path at attempt to check up existence of attribute");
  }
  EXPECT_TRUE(skin.value_exist("menu/main/@position"));
  // An existence check registers the attribute too, but with its raw text "10,20" and not in the
  // "10; 20" form that position() stores.
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/main", "position"), "10,20");
  EXPECT_FALSE(skin.attribute_exist("menu/main", "nothing"));
  Edit(files.lang(), "menu/main", "nothing", "x");
  EXPECT_TRUE(skin.attribute_exist("menu/main", "nothing"));
  std::string out = "unchanged";
  // On a miss the output argument keeps its old value, so a caller can fill in a default
  // beforehand.
  EXPECT_FALSE(skin.value_if_exists("menu/main", "absent", out));
  EXPECT_EQ(out, "unchanged");
  EXPECT_TRUE(skin.value_if_exists("menu/main", "nothing", out));
  EXPECT_EQ(out, "x");
}

TEST_F(SkinReads, TextsComeFromTheTextFileOrShowTheirPath) {
  Skin& skin = Main();
  EXPECT_EQ(skin.text("menu/window_name"), L"Main  menu");
  EXPECT_EQ(skin.text("menu/window_name/@title"), L" x ");
  EXPECT_EQ(skin.text("menu/empty"), L"");
  EXPECT_EQ(skin.text("menu/missing"), L"menu/missing");
  EXPECT_TRUE(skin.text_attribute_exists("menu/window_name", "title"));
  EXPECT_FALSE(skin.text_exists("menu/missing"));
  // The common skin has no text file, so the path itself is shown.
  EXPECT_EQ(Common().text("menu/window_name"), L"menu/window_name");

  WStrMap variables;
  variables.set(L"menu", L"MENU");
  // The replacement respects letter case. Only "menu" changes here, and the double space stays.
  EXPECT_EQ(skin.substituted_text("menu/window_name", variables), L"Main  MENU");
  // A missing text returns its path untouched. Substitution would otherwise have produced
  // "MENU/gone".
  EXPECT_EQ(skin.substituted_text("menu/gone", variables), L"menu/gone");

  skin.remove_text("menu/window_name/@title");
  skin.remove_text("menu/empty");
  EXPECT_FALSE(skin.text_exists("menu/window_name/@title"));
  EXPECT_FALSE(skin.text_exists("menu/empty"));
}

TEST_F(SkinReads, TheDeveloperFlagCreatesMissingTexts) {
  Config& config = Config::application();
  config.set<bool>("debug/@create_path_in_language_xml", true);
  // The flag is followed by load_values both when it is set and when it is cleared, so that the
  // new value takes effect.
  config.load_values();
  Skin& skin = Main();
  // A created attribute starts with its own name as its text, while a created element starts
  // empty.
  EXPECT_EQ(skin.text("menu/new/@caption"), L"caption");
  EXPECT_EQ(skin.text("menu/new_element"), L"");
  EXPECT_TRUE(skin.text_exists("menu/new_element"));
  skin.set_text("menu/new/@caption", L"Caption");
  EXPECT_EQ(skin.text("menu/new/@caption"), L"Caption");
  // The application's configuration is shared, so the flag is cleared again. The same kind of
  // lookup then shows its path once more.
  config.set<bool>("debug/@create_path_in_language_xml", false);
  config.load_values();
  EXPECT_EQ(skin.text("menu/other"), L"menu/other");
}

TEST_F(SkinReads, TheMainSkinReadsTheResourceListAndItsLocalizedList) {
  // Builds a resource list with a single image, so the id found in the manager tells which list
  // was read.
  const auto manifest = [](const char* id) {
    return std::string("<ResourceManifest><Resources id=\"Init\"><Image id=\"") + id +
           "\" path=\"a.png\"/></Resources></ResourceManifest>";
  };
  files.dir.write("resources.xml", manifest("IMAGE_LIST"));
  files.dir.write("resources_en.xml", manifest("IMAGE_EN"));
  files.dir.write("own_en.xml", manifest("IMAGE_OWN"));
  set_resources_file(files.dir / "resources.xml");
  {
    Lark::ResourceManager resources(nullptr);
    Skin main(Skin::Kind::main, &resources, files.dir / "Skin.xml", "en");
    Skin common(Skin::Kind::common, &resources, files.dir / "Skin.xml", "en");
    // The two images are the ones from resources.xml and resources_en.xml. The common skin uses
    // the same manager but adds nothing and causes no error.
    EXPECT_EQ(resources.GetImageMap().size(), 2u);
    EXPECT_TRUE(resources.GetImageMap().contains("IMAGE_EN"));
    EXPECT_FALSE(resources.HadError()) << resources.GetErrorText();
  }
  {
    // A list that is set explicitly replaces the derived resources_en.xml and is not read in
    // addition to it.
    set_localized_resources_file(files.dir / "own_en.xml");
    Lark::ResourceManager resources(nullptr);
    Skin main(Skin::Kind::main, &resources, files.dir / "Skin.xml", "en");
    EXPECT_TRUE(resources.GetImageMap().contains("IMAGE_OWN"));
    EXPECT_FALSE(resources.GetImageMap().contains("IMAGE_EN"));
  }
  {
    // A missing localized list is only the manager's error text.
    set_localized_resources_file("");
    Lark::ResourceManager resources(nullptr);
    Skin main(Skin::Kind::main, &resources, files.dir / "Skin.xml", "de");
    // The language "de" leads to the name resources_de.xml, which was not written.
    const std::string missing = "Resource file not found: " + (files.dir / "resources_de.xml");
    EXPECT_EQ(resources.GetErrorText().rfind(missing, 0), 0u) << resources.GetErrorText();
    // The constructor did not throw, and the skin file can still be read.
    EXPECT_EQ(main.lookup("menu/b", "x", ""), "2");
  }
  set_resources_file("properties/resources.xml");
}

TEST_F(SkinReads, AMalformedTextFileKeepsTheCurrentSkin) {
  set_skin_file(files.dir / "Skin.xml");
  set_localized_skin_file(files.dir / "en.xml");
  create_skin(nullptr);
  Skin* current = skin();
  ASSERT_NE(current, nullptr);
  // The element is not closed, so parsing has to fail.
  files.dir.write("bad.xml", "<menu>");
  set_localized_skin_file(files.dir / "bad.xml");
  try {
    create_skin(nullptr);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Error loading " + (files.dir / "bad.xml"), 0), 0u);
  }
  // The error is raised before the shared skin is replaced, so the old object stays in use.
  EXPECT_EQ(skin(), current);
  destroy_skin();
  EXPECT_EQ(skin(), nullptr);
  set_skin_file("");
  set_localized_skin_file("");
}

}  // namespace
}  // namespace nurax::lark
