/*
 * Writes a complete small campaign to disk, opens a real session over it and lets
 * SimpleGameCreator build the sub-level into a fake host. The host records the renderers, portals
 * and background it is handed, and the tests compare them and the resulting Game with the numbers
 * in the files. The order is fixed: write the files, call open() so that a session reads them,
 * then create(). Other tests spoil a way file or leave an autosave in place, to check the error
 * texts, what becomes of the saved file and the notice shown to the player. The last test checks
 * the white-pixel fill by itself on hand-made images.
 */
#include "gui/view/level_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/campaign_player.h"
#include "core/profile.h"
#include "core/profiles.h"
#include "core/session.h"
#include "core/sub_level_sprites.h"
#include "foundation/files/set_aside_notice.h"
#include "framework/graphics/memory_image.h"
#include "gui/data_folder.h"
#include "gui/view/image_renderer.h"
#include "gui/view/spot_renderer.h"
#include "gui/view/way_file_bytes.h"
#include "lark/gui/skinned_fixture.h"
#include "logic/game/game.h"
#include "logic/game/game_setup.h"
#include "logic/launcher/platform.h"
#include "logic/way/way.h"
#include "platform/file_system.h"
#include "platform/message_box.h"

namespace nurax::ob::gui {
namespace {

namespace fs = std::filesystem;
using math::Point2;

constexpr std::uint32_t background_colour = 0xFF336699u;
constexpr std::uint32_t white = 0xFFFFFFFFu;

// Takes the place of the desktop: it stores or counts what the builder hands over and answers
// load_game() with a preset result. The session is borrowed from the test, which must set session_
// before a builder runs.
class FakeHost : public LevelBuilderHost {
 public:
  GameDesktop* renderer_desktop() override { return nullptr; }
  core::Session& session() override { return *session_; }
  logic::Game& game() override { return game_; }
  // Reads no file and leaves game_ untouched, so a "restored" answer leaves the game as empty as
  // it was.
  AutosaveRead load_game() override {
    ++loads;
    return read;
  }
  // Keeps the image in a renderer at the origin, which background_renderer() then hands back; the
  // expected fill positions in the pixel test count from there.
  void show_background(boost::shared_ptr<Lark::Image> image) override {
    background = std::make_shared<ImageRenderer>(nullptr, std::move(image), 0, Point2<std::int32_t>{});
  }
  std::shared_ptr<ImageRenderer> background_renderer() override { return background; }
  void add_renderer(std::shared_ptr<BasicRenderer> renderer) override { renderers.push_back(std::move(renderer)); }
  // Records the ends but makes no manager, so set_portals() receives null entries and only their
  // number is kept.
  std::shared_ptr<PortalRenderManager> make_portal(const core::PortalDescriptor& ends) override {
    portal_ends.push_back(ends);
    return nullptr;
  }
  void set_portals(std::vector<std::shared_ptr<PortalRenderManager>> portals) override {
    portal_slots = portals.size();
  }
  void on_object_added(boost::weak_ptr<logic::Obj>) override {}
  void on_object_changed(logic::Obj*) override {}
  void on_object_removed(boost::weak_ptr<logic::Obj>) override {}
  void on_game_action(boost::shared_ptr<logic::GameAction>) override {}
  Point2<float> cursor_position() override { return {400, 300}; }

  core::Session* session_ = nullptr;
  logic::Game game_;
  AutosaveRead read = AutosaveRead::failed;
  int loads = 0;
  std::shared_ptr<ImageRenderer> background;
  std::vector<std::shared_ptr<BasicRenderer>> renderers;
  std::vector<core::PortalDescriptor> portal_ends;
  std::size_t portal_slots = 0;
};

// A one-level campaign whose sub-level names its pictures, its way and
// contour files, all written into the test's folder (the current one).
class LevelBuilderTest : public lark::test::SkinnedTest {
 protected:
  LevelBuilderTest() {
    set_data_path("");
    // The background is only 200 pixels wide on an 800-pixel desktop, so that the second tree
    // sprite can stick out over its right edge.
    WritePng("data/Gui/Backgrounds/bg.png", 200, 300, background_colour);
    WritePng("data/Gui/Sprites/tree.png", 8, 8, white);
    WritePng("data/Gui/Sprites/frame.png", 4, 4, 0xFF000000u);
    WritePng("data/fly.png", 4, 4, 0xFF00FF00u);
    // This shift of (5, 7) shows up in the expected places of ways, sprites, portals and the
    // platform.
    MakeSkin("<menu><game><background_shift offset='5;7'/></game></menu>", "<ui/>",
             "<Resources id='Init'><Image id='anim/fly' path='data/fly.png'/></Resources>");
    write("levels/a/level_description.xml", "<d><level id='L'><sub-levels sub-level0-file='s0.xml'/></level></d>");
    write("levels/a/s0.xml",
          "<s><sub-level id='S' graphics_settings='g.xml'><settings storage='2' num_rokul_for_complete_level='50'"
          " num_ways='3'><sequence colors='red;green;blue'/></settings></sub-level></s>");
    write("graphics/f.xml",
          "<f><sub-level><sprites><sprite0 id='frame.png' position='100;200' level='100'/></sprites></sub-level></f>");
    write_graphics("ways/w.way", "ways/c.way");
    fs::create_directories(mDir / "ways");
    // Three ways, matching num_ways='3' in the sub-level file. Each runs through two points, which
    // keeps the expected coordinates easy to work out by hand.
    test::write_file(mDir / "ways/w.way", [](io::OStream& out) {
      test::write_ways(out, {test::way_through({{100, 200}, {300, 200}}), test::way_through({{0, 0}, {0, 64}}),
                             test::way_through({{64, 0}, {64, 64}})});
    });
    test::write_file(mDir / "ways/c.way", [](io::OStream& out) {
      test::write_contour(out, test::way_through({{0, 600}, {800, 600}}));
    });
  }

  // The XML is written with single quotes so that the C++ literals need no escapes; core_xml turns
  // each of them into a double quote before the file is stored. A text with a real apostrophe
  // would therefore be changed too.
  void write(const std::string& name, const std::string& text) const { mDir.write(name, core_xml(text)); }
  static std::string core_xml(std::string text) {
    for (char& c : text) {
      if (c == '\'') c = '"';
    }
    return text;
  }

  // Takes the two way paths as arguments so that a test can point the sub-level at a short or
  // absent file and leave the rest of the scene alone. The session must be opened again afterwards
  // to see the change.
  void write_graphics(const std::string& way, const std::string& contour) const {
    write("graphics/g.xml",
          "<g><sub-level><settings background-image='bg.png' desktop_lx='800' desktop_ly='600'>"
          "<frame file='f.xml'/><way file='" +
              way + "'/><contour file='" + contour +
              "'/><platform position_y='500' limit_left='60' limit_right='740'/></settings>"
              "<sprites><sprite0 id='tree.png' position='100;200' level='2'/>"
              "<sprite1 id='tree.png' position='190;0' level='3'/></sprites>"
              "<animated_sprites><sprite0 id='anim/fly' position='10;20' level='4' play_time='1'/></animated_sprites>"
              "<portals><portal0><portal_first id='p' position='1;2'/><portal_second id='q' position='3;4'/>"
              "</portal0></portals></sub-level></g>");
  }

  // Opens the session over the files as they are now, with a current player.
  void open() {
    // The profile is made on the first call only; later calls keep it and rebuild just the
    // session.
    if (!ann) {
      profiles.open(mDir / "user/saves/profiles.dat");
      ann = boost::make_shared<core::Profile>("ann");
      profiles.add(ann);
    }
    // Destroys the old session before the new one is constructed. Assigning alone would construct
    // the new one first, and both would exist over the same profiles for a moment.
    session.reset();
    session = std::make_unique<core::SingleSession>(
        profiles, core::SessionFolders{mDir / "levels", mDir / "graphics", mDir / "machine/", mDir / "user/"});
    session->set_profile(ann);
    host.session_ = session.get();
  }

  // Builder and setup are new on each call, but the Game belongs to the host, so a second create()
  // in one test builds into the game left by the first.
  void create() {
    SimpleGameCreator builder(host);
    logic::GameSetup setup(&host.game_);
    builder.create(setup);
  }

  // Gives the exception's text, or "no error" when nothing was raised, so that a build that
  // wrongly succeeds fails the comparison with a readable message.
  std::string error_of_create() {
    try {
      create();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }

  // Puts a placeholder file where the session looks for its autosave. Its content need not be a
  // valid save, because the fake host decides the outcome of loading without opening it.
  void save_a_game() const {
    std::string path = session->saved_game_path();
    // The path may contain backslashes, which std::filesystem splits on only under Windows;
    // without this, parent_path() would give the wrong folder elsewhere.
    std::replace(path.begin(), path.end(), '\\', '/');
    fs::create_directories(fs::path(path).parent_path());
    mDir.write(path, "saved");
  }

  core::Profiles profiles;
  boost::shared_ptr<core::Profile> ann;
  std::unique_ptr<core::SingleSession> session;
  FakeHost host;
};

// Both steps check themselves: at() throws on a missing index and the reference cast throws on
// another kind of renderer, so a wrong order fails the test instead of reading a wrong object.
const ImageRenderer& image_at(const FakeHost& host, std::size_t i) {
  return dynamic_cast<const ImageRenderer&>(*host.renderers.at(i));
}

TEST_F(LevelBuilderTest, BuildsWaysAndSceneryScaledAndShifted) {
  open();
  create();
  const logic::Game& game = host.game_;
  ASSERT_EQ(game.ways().size(), 3u);
  const logic::WayPoint& first = game.ways()[0]->data().points[0];
  // Way points are scaled by 0.78125 and then shifted: 100 * 0.78125 + 5 = 83.125, and 200 *
  // 0.78125 + 7 = 163.25.
  EXPECT_FLOAT_EQ(first.x, 83.125f);
  EXPECT_FLOAT_EQ(first.y, 163.25f);
  EXPECT_FLOAT_EQ(game.ways()[1]->data().points[1].y, 64 * 0.78125f + 7);
  EXPECT_FLOAT_EQ(game.ways()[2]->data().points[0].x, 64 * 0.78125f + 5);
  ASSERT_TRUE(game.contour_way());
  EXPECT_FLOAT_EQ(game.contour_way()->data().points[1].x, 800 * 0.78125f + 5);
  // The platform's height is shifted but not scaled: 500 + 7.
  EXPECT_FLOAT_EQ(game.platform()->position().y, 507.0f);

  ASSERT_TRUE(host.background);
  // Frame sprites unshifted, then the sprites from the last down, shifted,
  // then the animated sprite centred on its shifted place.
  ASSERT_EQ(host.renderers.size(), 4u);
  EXPECT_EQ(image_at(host, 0).position(), Point2<std::int32_t>(100, 200));
  EXPECT_EQ(image_at(host, 0).layer(), 100);
  // sprite1 comes before sprite0: (190, 0) plus the shift of (5, 7) gives (195, 7).
  EXPECT_EQ(image_at(host, 1).position(), Point2<std::int32_t>(195, 7));
  EXPECT_EQ(image_at(host, 1).layer(), 3);
  EXPECT_EQ(image_at(host, 2).position(), Point2<std::int32_t>(105, 207));
  const auto& spot = dynamic_cast<const SpotRenderer&>(*host.renderers.at(3));
  EXPECT_EQ(spot.centre(), Point2<float>(15, 27));
  EXPECT_EQ(spot.layer(), 4);
  EXPECT_FALSE(spot.is_finished());  // looping

  ASSERT_EQ(host.portal_ends.size(), 1u);
  // Portal ends are shifted without scaling as well: (1, 2) becomes (6, 9) and (3, 4) becomes (8,
  // 11).
  EXPECT_EQ(host.portal_ends[0].first.position, Point2<float>(6, 9));
  EXPECT_EQ(host.portal_ends[0].second.position, Point2<float>(8, 11));
  EXPECT_EQ(host.portal_slots, 1u);
  // No autosave file exists here, so the host must not even be asked to load one.
  EXPECT_EQ(host.loads, 0);
}

// The sprite inside the background shows it through its white pixels; the
// one that sticks out keeps white where there is no background; the image
// the skin caches for the path stays white.
TEST_F(LevelBuilderTest, WhiteSpritePixelsShowThePrivateBackground) {
  // Fetched before the build, so that the last check looks at the image the skin held before any
  // sprite was filled.
  const boost::shared_ptr<Lark::Image> cached = lark::skin()->get_image("data/Gui/Sprites/tree.png");
  ASSERT_TRUE(cached);
  open();
  create();
  auto pixel = [](const BasicRenderer& renderer, int x, int y) {
    auto& image = dynamic_cast<Lark::MemoryImage&>(*dynamic_cast<const ImageRenderer&>(renderer).image());
    // Pixels lie row by row, hence y times the width plus x.
    return image.GetBits()[y * image.GetWidth() + x];
  };
  EXPECT_EQ(pixel(*host.renderers[2], 0, 0), background_colour);
  // Columns 0..4 of the second sprite lie over the 200-pixel background.
  EXPECT_EQ(pixel(*host.renderers[1], 4, 0), background_colour);
  // The sprite starts at x = 195, so column 5 falls on x = 200, the first one past the background.
  EXPECT_EQ(pixel(*host.renderers[1], 5, 0), white);
  EXPECT_EQ(dynamic_cast<Lark::MemoryImage&>(*cached).GetBits()[0], white);
}

TEST_F(LevelBuilderTest, WayFileFailures) {
  struct Case {
    const char* what;
    std::string way;
    std::string contour;
    std::string expected;
  };
  // A single byte: the file opens, so the failure comes from reading its content and not from a
  // missing file.
  mDir.write("ways/short.way", std::string(1, '\0'));
  const Case cases[] = {
      {"short way file", "ways/short.way", "ways/c.way", "Cannot load way file."},
      {"short contour file", "ways/w.way", "ways/short.way", "Cannot load way-contour file."},
  };
  // Each case spoils one of the two files and leaves the other good, so the message shows which
  // read failed.
  for (const Case& c : cases) {
    write_graphics(c.way, c.contour);
    open();
    host.renderers.clear();
    EXPECT_EQ(error_of_create(), c.expected) << c.what;
  }
}

TEST_F(LevelBuilderTest, MissingWayFileRaisesTheOpenFailureNamingIt) {
  write_graphics("ways/none.way", "ways/c.way");
  open();
  try {
    create();
    // Without this the test would pass when create() raises nothing.
    ADD_FAILURE() << "no error";
  } catch (const io::Failure& e) {
    EXPECT_NE(std::string(e.what()).find("ways/none.way"), std::string::npos) << e.what();
  }
}

TEST_F(LevelBuilderTest, ARestoredAutosaveReadsNoWayFileAndStays) {
  // With the file gone, any attempt to read it would raise the open failure checked in the test
  // above.
  fs::remove(mDir / "ways/w.way");
  open();
  save_a_game();
  host.read = AutosaveRead::restored;
  create();
  EXPECT_EQ(host.loads, 1);
  // Kept until a newer one replaces it: a crash now must not lose the game.
  EXPECT_TRUE(session->has_saved_game());
  EXPECT_TRUE(host.game_.ways().empty());
}

// A failed autosave is kept aside; one of a newer version is left for it.
TEST_F(LevelBuilderTest, AnAutosaveNotRestoredIsKeptAsideOrLeftAndTheSubLevelBuilt) {
  // Told once a process: as at its start, whatever ran before.
  reset_notices_for_test();
  open();
  std::string path = session->saved_game_path();
  // Made with forward slashes here because the path is used below as a file name and inside the
  // expected notice.
  std::replace(path.begin(), path.end(), '\\', '/');
  // The stage the Continue dialog showed.
  core::campaign_player_of(session.get())->saved_stage() = core::Stage(1, 2);
  for (const AutosaveRead read : {AutosaveRead::failed, AutosaveRead::newer}) {
    const bool failed = read == AutosaveRead::failed;
    SCOPED_TRACE(failed ? "failed" : "newer");
    // Clears what the failed pass left behind; otherwise the newer pass would find a .damaged file
    // it did not make.
    fs::remove(path + ".damaged");
    save_a_game();
    host.read = read;
    host.loads = 0;
    create();
    EXPECT_EQ(host.loads, 1);
    EXPECT_EQ(mDir.read(path), failed ? "" : "saved");
    EXPECT_EQ(mDir.read(path + ".damaged"), failed ? "saved" : "");
    // Both passes build into the same Game, so 3 rather than 6 on the second shows that ways are
    // replaced and not appended.
    EXPECT_EQ(host.game_.ways().size(), 3u);
  }
  // The player was offered the game: they are told where it is kept.
  std::vector<platform::MessageBoxRequest> boxes;
  platform::set_message_box_handler([&boxes](const platform::MessageBoxRequest& box) {
    boxes.push_back(box);
    return std::optional(platform::MessageBoxAnswer::ok);
  });
  show_pending_notices();
  // The handler refers to the local list of boxes, so it has to be removed before that list goes
  // out of scope.
  platform::set_message_box_handler({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Level not restored");
  // The newer one, left for a newer version, is not told.
  EXPECT_EQ(boxes[0].text,
            "The game in progress (stage 1-2) could not be restored, so the stage starts afresh. The "
            "saved game is kept as '" +
                platform::host_path(path) + ".damaged'.");
}

// fill_white_from_background on its own.
TEST(FillWhiteTest, OnlyOpaqueWhiteInsideTheBackgroundIsReplaced) {
  Lark::MemoryImage background;
  background.Create(4, 4);
  std::uint32_t* back = background.GetBits();
  // Each pixel's colour carries its own index, so a copied pixel tells exactly where it came from.
  for (int i = 0; i < 16; ++i) back[i] = 0xFF000000u + static_cast<std::uint32_t>(i);
  background.BitsChanged();

  Lark::MemoryImage sprite;
  sprite.Create(3, 1);
  std::uint32_t* bits = sprite.GetBits();
  bits[0] = 0xFFFFFFFFu;
  // White, but with alpha 0xFE: not fully opaque, so it must be left alone even though it lies
  // over the background.
  bits[1] = 0xFEFFFFFFu;
  bits[2] = 0xFFFFFFFFu;
  sprite.BitsChanged();
  // Sprite at (12, 23), background at (10, 20): sprite (0, 0) lies on
  // background (2, 3); its third pixel falls outside the background.
  fill_white_from_background(sprite, {12, 23}, background, {10, 20});
  bits = sprite.GetBits();
  // Background column 2, row 3 is index 3 * 4 + 2 = 14.
  EXPECT_EQ(bits[0], 0xFF000000u + 14u);
  EXPECT_EQ(bits[1], 0xFEFFFFFFu);
  EXPECT_EQ(bits[2], 0xFFFFFFFFu);

  // Wholly outside, above and to the left: nothing changes.
  fill_white_from_background(sprite, {-100, -100}, background, {0, 0});
  // The third pixel is the one to check, as it is still opaque white and would take a colour if
  // the bounds were wrong.
  EXPECT_EQ(sprite.GetBits()[2], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace nurax::ob::gui
