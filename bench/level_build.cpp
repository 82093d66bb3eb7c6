// Building a sample sub-level as the game screen's first frame does: the
// level builder reads the sub-level's way and contour files (four ways of 300
// points), loads the background and six sprites uncached, fills the sprites'
// white pixels from the background, and starts the Game. The sample data is
// written by the bench into a folder of its own.
#include <unistd.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "skinned_bench_app.h"

#include "core/profile.h"
#include "core/profiles.h"
#include "core/session.h"
#include "core/sub_level_sprites.h"
#include "foundation/stream/file_stream.h"
#include "framework/graphics/image_files/image_lib_image.h"
#include "framework/graphics/image_files/png_writer.h"
#include "gui/data_folder.h"
#include "gui/view/image_renderer.h"
#include "gui/view/level_builder.h"
#include "lark/gui/skin.h"
#include "logic/game/game.h"
#include "logic/game/game_setup.h"
#include "logic/way/way_data.h"

namespace {

namespace fs = std::filesystem;
using namespace nurax::ob;

// The Fixture prepares everything once: it writes the sample files, starts the skinned
// application, and joins a profile, a session and a BenchHost. BM_LevelBuild then times only
// repeated builds through one SimpleGameCreator, which reaches the session, the Game and the
// renderer list through that host. The constants here feed both the written data and the check
// after the loop, so files and expectations change together. Setup failures leave ready false, and
// the benchmark is then skipped with an error instead of being timed.
constexpr int way_count = 4;
// Must stay above 20, since SampleWay takes the points at indices 10, 20 and points_per_way - 10.
constexpr int points_per_way = 300;
constexpr int sprite_count = 6;

// The texts in this file use single quotes to avoid escapes, and each one is turned into a double
// quote here. A text therefore can't contain an apostrophe as content.
bool WriteXml(const fs::path& file, std::string text) {
  for (char& c : text) {
    if (c == '\'') c = '"';
  }
  fs::create_directories(file.parent_path());
  std::ofstream out(file);
  out << text;
  return static_cast<bool>(out);
}

// Every other row white, so that half of a sprite takes the background.
bool WritePng(const fs::path& file, int width, int height, std::uint32_t color, bool striped) {
  ImageLib::Image image;
  if (!image.Allocate(width, height)) return false;
  for (std::size_t i = 0; i < image.PixelCount(); ++i) {
    // The integer division gives the row: with a width of 128, pixel 130 is in row 1 and keeps its
    // colour, while pixels 0 to 127 are white.
    const bool white = striped && (i / static_cast<std::size_t>(width)) % 2 == 0;
    // The added 0 to 250 may carry from blue into green, as 0xFF806040 + 250 = 0xFF80613A, but it
    // never reaches alpha or makes a coloured pixel white.
    image.mBits[i] = white ? 0xFFFFFFFFu : color + static_cast<std::uint32_t>(i % 251);
  }
  fs::create_directories(file.parent_path());
  return ImageLib::WritePNGImage(file.string(), image);
}

// A winding path across an 800 x 600 field, one per way.
logic::WayData SampleWay(int n) {
  std::vector<logic::WayPoint> points;
  for (int i = 0; i < points_per_way; ++i) {
    const float t = static_cast<float>(i) / points_per_way;
    // x runs from 60 to about 738. The ways lie 100 apart and swing by 40, so way 0 stays within y
    // 60 to 140 and way 1 within 160 to 240, and they never cross.
    points.push_back(
        {60.0f + 680.0f * t, 100.0f + 100.0f * static_cast<float>(n) + 40.0f * std::sin(t * 12.0f), n, true, -1});
  }
  // Each WayPosition pairs an index with the position of that same point; changing one without the
  // other would make the pair disagree.
  return logic::WayData(points, logic::WayPosition{10, points[10].position()},
                        logic::WayPosition{points_per_way - 10, points[points_per_way - 10].position()},
                        logic::WayPosition{20, points[20].position()});
}

bool WriteWays(const fs::path& folder) {
  fs::create_directories(folder);
  {
    nurax::io::OFStream out((folder / "sample.way").string());
    nurax::io::write_byte(out, std::uint8_t{0});
    // The count precedes the ways and must equal the number written by the loop. The contour file
    // below has the same leading byte but no count, as it holds a single way.
    out.write_int32(static_cast<std::uint32_t>(way_count));
    for (int n = 0; n < way_count; ++n) SampleWay(n).write(out);
    if (!out.good()) return false;
  }
  nurax::io::OFStream contour((folder / "sample_contour.way").string());
  nurax::io::write_byte(contour, std::uint8_t{0});
  logic::WayData(std::vector<logic::WayPoint>{{40, 640, 0, true, -1}, {400, 700, 0, true, -1}, {760, 640, 0, true, -1}})
      .write(contour);
  return contour.good();
}

// The ids are the file names that the Fixture writes under data/Gui/Sprites. Sprite 2 is placed at
// 220;130, and the last one at 520;280, so all of the 128 pixel squares fit into the 800 x 600
// field.
std::string GraphicsXml() {
  std::string sprites;
  for (int i = 0; i < sprite_count; ++i) {
    sprites += "<sprite" + std::to_string(i) + " id='sprite" + std::to_string(i) + ".png' position='" +
               std::to_string(100 * i + 20) + ";" + std::to_string(50 * i + 30) + "' level='" + std::to_string(i) +
               "'/>";
  }
  return "<g><sub-level><settings background-image='sample.png' desktop_lx='800' desktop_ly='600'>"
         "<frame file='frame.xml'/><way file='ways/sample.way'/><contour file='ways/sample_contour.way'/>"
         "<platform position_y='540' limit_left='60' limit_right='740'/></settings><sprites>" +
         sprites + "</sprites></sub-level></g>";
}

// The number is part of the element name, so it has to appear in both the opening and the closing
// tag. num_ways comes from the same constant as the count in sample.way.
std::string SubLevelXml() {
  std::string ways;
  for (int i = 0; i < way_count; ++i) {
    ways += "<way" + std::to_string(i) +
            "_settings sequences_size='40' sequences_uniformity='3' sequences_dtime='30' path_roll_out='250'"
            " path_for_next_sequence='150'><speeds_sequences speed_forward='60;60;0' speed_roll_out='300;300;0'/>"
            "</way" +
            std::to_string(i) + "_settings>";
  }
  return "<s><sub-level id='sample' graphics_settings='graphics.xml'><settings storage='2'"
         " num_rokul_for_complete_level='100' num_ways='" +
         std::to_string(way_count) + "'><sequence colors='red;green;blue;yellow'/>" + ways +
         "<contour_settings speed='100;200;50'/></settings></sub-level></s>";
}

// Everything the builder reaches of a desktop, keeping what it is given.
class BenchHost : public gui::LevelBuilderHost {
 public:
  gui::GameDesktop* renderer_desktop() override { return nullptr; }
  // Dereferences session_, so the Fixture must have set it before a build starts.
  core::Session& session() override { return *session_; }
  logic::Game& game() override { return game_; }
  // The answer is the same for each build, so no iteration is offered a game left by an earlier
  // one.
  gui::AutosaveRead load_game() override { return gui::AutosaveRead::absent; }
  void show_background(boost::shared_ptr<Lark::Image> image) override {
    // The offset 14, 10 repeats the background_shift written into Skin.xml; keep the two equal.
    background =
        std::make_shared<gui::ImageRenderer>(nullptr, std::move(image), 0, nurax::math::Point2<std::int32_t>{14, 10});
  }
  std::shared_ptr<gui::ImageRenderer> background_renderer() override { return background; }
  // Only collects: the size of this list is what the benchmark checks after the loop.
  void add_renderer(std::shared_ptr<gui::BasicRenderer> renderer) override { renderers.push_back(std::move(renderer)); }
  std::shared_ptr<gui::PortalRenderManager> make_portal(const core::PortalDescriptor&) override { return nullptr; }
  void set_portals(std::vector<std::shared_ptr<gui::PortalRenderManager>>) override {}
  void on_object_added(boost::weak_ptr<logic::Obj>) override {}
  void on_object_changed(logic::Obj*) override {}
  void on_object_removed(boost::weak_ptr<logic::Obj>) override {}
  void on_game_action(boost::shared_ptr<logic::GameAction>) override {}
  nurax::math::Point2<float> cursor_position() override { return {400, 300}; }

  // Not owned; it points to the session that the Fixture holds.
  core::Session* session_ = nullptr;
  logic::Game game_;
  std::shared_ptr<gui::ImageRenderer> background;
  std::vector<std::shared_ptr<gui::BasicRenderer>> renderers;
};

// The sample data as the current folder, the main skin, a session with one
// player on the sample sub-level.
struct Fixture {
  Fixture() {
    folder = fs::temp_directory_path() / ("level_build_" + std::to_string(::getpid()));
    // Taken before the folder changes, so that the destructor can go back. The paths of the files
    // written below are relative and depend on the new current folder.
    previous = fs::current_path();
    fs::create_directories(folder);
    fs::current_path(folder);
    set_data_path("");
    if (!WritePng("data/Gui/Backgrounds/sample.png", 1024, 768, 0xFF204060u, false) || !WriteWays("ways")) return;
    for (int i = 0; i < sprite_count; ++i) {
      if (!WritePng("data/Gui/Sprites/sprite" + std::to_string(i) + ".png", 128, 128, 0xFF806040u, true)) return;
    }
    if (!WriteXml("data/Skin.xml", "<menu><game><background_shift offset='14;10'/></game></menu>") ||
        !WriteXml("data/en.xml", "<ui/>") ||
        !WriteXml("data/resources.xml",
                  "<?xml version='1.0'?><ResourceManifest><Resources id='Init'/></ResourceManifest>") ||
        !WriteXml("levels/one/level_description.xml",
                  "<d><level id='one'><sub-levels sub-level0-file='sample.xml'/></level></d>") ||
        !WriteXml("levels/one/sample.xml", SubLevelXml()) || !WriteXml("graphics/graphics.xml", GraphicsXml()) ||
        !WriteXml("graphics/frame.xml", "<f/>")) {
      return;
    }

    // Comes after the skin, text and manifest files have been written into the folder it is given.
    if (!skinned.start(folder)) return;

    profiles->open((folder / "user/saves/profiles.dat").string());
    // The session is given a reference to *profiles, so the profiles must be made first and
    // outlive it.
    session = std::make_unique<core::SingleSession>(
        *profiles, core::SessionFolders{(folder / "levels").string(), (folder / "graphics").string(),
                                        (folder / "machine/").string(), (folder / "user/").string()});
    auto player = boost::make_shared<core::Profile>("bench");
    profiles->add(player);
    session->set_profile(player);
    host.session_ = session.get();
    ready = true;
  }
  // Undoes the setup in reverse: the session goes before the profiles it refers to, and the
  // process leaves the folder before it is removed.
  ~Fixture() {
    session.reset();
    profiles.reset();
    skinned.stop();
    fs::current_path(previous);
    fs::remove_all(folder);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  fs::path folder;
  fs::path previous;
  SkinnedBenchApp skinned;
  // Saved as it goes: before the folder it saves into.
  std::unique_ptr<core::Profiles> profiles = std::make_unique<core::Profiles>();
  std::unique_ptr<core::SingleSession> session;
  BenchHost host;
  bool ready = false;
};

Fixture& fixture() {
  static Fixture made;
  return made;
}

void BM_LevelBuild(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ready) {
    state.SkipWithError("the sample sub-level could not be written or the skin made");
    return;
  }
  // The builder and the setup are made once and refer to the host and its Game, so neither their
  // construction nor the Fixture's is timed.
  gui::SimpleGameCreator builder(f.host);
  logic::GameSetup setup(&f.host.game_);
  for (auto _ : state) {
    // Without this the renderers would pile up, 12 after two builds, and the check for
    // sprite_count would fail. Releasing the previous build's renderers is part of the measured
    // time.
    f.host.renderers.clear();
    builder.create(setup);
    benchmark::DoNotOptimize(f.host.game_.ways().data());
  }
  // Looks at the last build only. As the same Game is reused, it also shows that the ways of
  // repeated builds didn't add up: 4 ways and 6 renderers are expected after any number of
  // iterations.
  if (f.host.game_.ways().size() != way_count || f.host.renderers.size() != sprite_count) {
    state.SkipWithError("the build did not give the sample's ways and sprites");
  }
}
BENCHMARK(BM_LevelBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
