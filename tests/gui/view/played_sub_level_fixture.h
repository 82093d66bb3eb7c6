// A one-sub-level campaign with its pictures, way and contour files, a
// player "ann" and a session controller over it: what a game desktop needs
// to build and play a real sub-level.
#pragma once

#include <algorithm>
#include <boost/make_shared.hpp>
#include <filesystem>
#include <memory>
#include <string>

#include "core/profile.h"
#include "core/profiles.h"
#include "core/session.h"
#include "gui/data_folder.h"
#include "gui/session_controller.h"
#include "gui/view/playfield_skin_fixture.h"
#include "gui/view/way_file_bytes.h"
#include "lark/gui/control.h"

namespace nurax::ob::gui::test {

// The base class sets up the skin, then the constructor writes the campaign's files into mDir,
// opens the profiles, and last builds the session and hands it to the controller. Derived tests
// can use all of it from their own constructor on.
class PlayedSubLevelTest : public PlayfieldSkinTest {
 protected:
  // The extra skin parts as HudSkinTest takes them.
  explicit PlayedSubLevelTest(const std::string& extra_game_nodes = "", const std::string& extra_resources = "",
                              const std::string& extra_sounds = "", const std::string& extra_menu_nodes = "")
      : PlayfieldSkinTest("<background_shift offset='5;7'/>" + extra_game_nodes, extra_resources, extra_sounds,
                          extra_menu_nodes),
        controller(nullptr, &profiles) {
    // Set before the first file is written; the destructor sets the same path again, so a test
    // that changed it doesn't pass its value on to the next.
    set_data_path("");
    WritePng("data/Gui/Backgrounds/bg.png", 200, 300, 0xFF336699u);
    write("levels/a/level_description.xml", "<d><level id='L'><sub-levels sub-level0-file='s0.xml'/></level></d>");
    write("levels/a/s0.xml",
          "<s><sub-level id='S' graphics_settings='g.xml'><settings storage='2' num_rokul_for_complete_level='50'"
          " num_ways='2'><sequence colors='red;green;blue'/>"
          "<way0_settings><speeds_sequences speed_roll_out='0;300;0' speed_roll_in='0;250;0'/></way0_settings>"
          "<way1_settings><speeds_sequences speed_roll_out='0;400;0' speed_roll_in='0;500;0'/></way1_settings>"
          "</settings></sub-level></s>");
    write("graphics/f.xml", "<f/>");
    write("graphics/g.xml",
          "<g><sub-level><settings background-image='bg.png' desktop_lx='800' desktop_ly='600'>"
          "<frame file='f.xml'/><way file='ways/w.way'/><contour file='ways/c.way'/>"
          "<platform position_y='500' limit_left='60' limit_right='740'/></settings></sub-level></g>");
    std::filesystem::create_directories(mDir / "ways");
    // Two ways, to match num_ways='2' in s0.xml: way 0 runs 200 to the right, way 1 runs 64 down.
    write_file(mDir / "ways/w.way", [](io::OStream& out) {
      write_ways(out, {way_through({{100, 200}, {300, 200}}), way_through({{0, 0}, {0, 64}})});
    });
    // The contour follows y = 600 from x = 0 to 800, the bottom edge of the 800 x 600 desktop.
    write_file(mDir / "ways/c.way", [](io::OStream& out) { write_contour(out, way_through({{0, 600}, {800, 600}})); });
    profiles.open(mDir / "user/saves/profiles.dat");
    ann = boost::make_shared<core::Profile>("ann");
    profiles.add(ann);
    session = std::make_unique<core::SingleSession>(
        profiles, core::SessionFolders{mDir / "levels", mDir / "graphics", mDir / "machine/", mDir / "user/"});
    session->set_profile(ann);
    controller.set_session(session.get());
  }
  ~PlayedSubLevelTest() override { set_data_path(""); }

  // Takes the text by value to turn each apostrophe into a double quote, which lets the XML above
  // go without escapes. The text therefore can't contain a real apostrophe.
  void write(const std::string& name, std::string text) const {
    std::replace(text.begin(), text.end(), '\'', '"');
    mDir.write(name, text);
  }

  // Members are destroyed from the bottom up, so the controller goes before the session it points
  // to, and the session before the profiles. Keep this order when adding members.
  core::Profiles profiles;
  boost::shared_ptr<core::Profile> ann;
  std::unique_ptr<core::SingleSession> session;
  SessionControllerBase controller;
  lark::Control root;
};

}  // namespace nurax::ob::gui::test
