/*
 * Runs a complete game without a view for the tests and records what it reports. A fixture either
 * builds a game from its options or loads one from saved bytes; both ways go through wire first,
 * which connects the callbacks and sets the rules, colours and way settings. After that a test
 * starts the game, places chains or shots by hand, steps the time and looks at the recorded
 * actions. Settings and skin texts are process-wide, so scoped objects change them and undo the
 * change when they are destroyed.
 */
#include "game_fixture.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "config/config.h"
#include "foundation/stream/stream.h"
#include "foundation/text.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_free.h"
#include "logic/chain/sequence.h"
#include "logic/game/game_setup.h"
#include "logic/game/medals.h"
#include "logic/game/mission.h"
#include "logic/launcher/platform.h"
#include "logic/way/way.h"
#include "platform/random.h"

namespace nurax::ob::logic::test {

namespace {

// Serves skin values from a map it shares with the ScopedSkin that installed it, so entries
// changed later through set_norms are seen without installing the skin again.
class MapSkin final : public SkinValues {
 public:
  explicit MapSkin(std::shared_ptr<const std::map<std::string, std::string>> values) : values_(std::move(values)) {}
  std::string value(const std::string& node, const std::string& attribute,
                    const std::string& default_text) const override {
    // An attribute is stored under its node's path, then "/@" and its name, the same form that
    // set_norms writes. Texts are stored under the bare path.
    const auto it = values_->find(node + "/@" + attribute);
    return it != values_->end() ? it->second : default_text;
  }
  std::wstring text(const std::string& path) const override {
    const auto it = values_->find(path);
    // The texts are UTF-8, as the skin's are once read.
    return it != values_->end() ? to_wide(it->second) : std::wstring();
  }

 private:
  std::shared_ptr<const std::map<std::string, std::string>> values_;
};

// Starts with the type number and adds details for the payloads known here. An action without a
// payload passes through all the casts as null and gives the number alone.
std::string describe(const GameAction& action) {
  std::ostringstream text;
  text << action.type();
  const GameActionData* data = action.data().get();
  if (const auto* points = dynamic_cast<const GameActionPoints*>(data)) {
    text << " points " << points->points << " colour " << points->colour << " at " << points->position.x << ','
         << points->position.y << " combo " << points->combo() << " chain " << points->chain() << " indirect "
         << points->indirect();
  } else if (const auto* consumed = dynamic_cast<const GameActionConsumingRokul*>(data)) {
    for (const auto& ball : consumed->balls) text << ' ' << ball->colour() << '@' << ball->position().x;
  } else if (const auto* medal = dynamic_cast<const GameActionMedal*>(data)) {
    text << " medal " << medal->medal.kind << '/' << medal->medal.grade << " value " << medal->value;
  } else if (const auto* roll = dynamic_cast<const GameActionSequenceRoll*>(data)) {
    text << " speed " << roll->speed;
  }
  return text.str();
}

}  // namespace

ScopedSettings::ScopedSettings() { lark::Config::application().load_values(); }

// Goes through the changes backwards, so a key set twice ends with its first value: after A, B, C
// the store gets B and then A. The values are loaded again at the end, as they were after each
// change.
ScopedSettings::~ScopedSettings() {
  lark::Config& store = lark::Config::application();
  for (auto it = previous_.rbegin(); it != previous_.rend(); ++it)
    store.set<std::string>(it->first.c_str(), it->second);
  store.load_values();
}

ScopedSettings& ScopedSettings::set(const char* key, const std::string& text) {
  lark::Config& store = lark::Config::application();
  // The old text has to be read before the new one is written.
  previous_.emplace_back(key, store.get_string(key));
  store.set<std::string>(key, text);
  store.load_values();
  return *this;
}

ScopedSkin::ScopedSkin(std::map<std::string, std::string> values)
    : values_(std::make_shared<std::map<std::string, std::string>>(std::move(values))) {
  set_skin_values(std::make_shared<MapSkin>(values_));
}

// Clears the skin values and does not bring back an earlier set, so scoped skins must not be
// nested.
ScopedSkin::~ScopedSkin() { set_skin_values(nullptr); }

ScopedSkin& ScopedSkin::set_norms(std::int32_t kind, const std::string& norms) {
  (*values_)[std::string("menu/trophy-room/medals/") + medal_name(kind) + "/norm/@value"] = norms;
  return *this;
}

// A negative start, end or effect arc leaves that point of the way data as it is by default.
boost::shared_ptr<Way> polyline_way(const std::vector<math::Point2<float>>& points, float start_at, float end_at,
                                    float effect_at) {
  WayData data;
  for (const math::Point2<float>& p : points) data.points.push_back(WayPoint{p.x, p.y, 0, true, -1});
  // The special points are given as lengths along the way but stored as positions, so a first way
  // is built from the bare points just to measure them.
  const Way shape(data);
  if (start_at >= 0.0f) data.start_point = place_on(shape, start_at);
  if (end_at >= 0.0f) data.end_point = place_on(shape, end_at);
  if (effect_at >= 0.0f) data.effect_point = place_on(shape, effect_at);
  return boost::make_shared<Way>(data);
}

WayPosition place_on(const Way& way, float arc) {
  WayPosition place = way.start_position();
  // An output of move that is not needed here.
  std::int32_t link = -1;
  if (arc < 0.0f) {
    // Straight back from the first point.
    const math::Point2<float> back = way.direction(0) * arc;
    return {-1, place.position() + back};
  }
  way.move(place, arc, link);
  return place;
}

// Settings for tests that place their chains by hand: the time and the paths of a million are far
// beyond the lengths of the ways used here.
core::WaySettings still_way_settings() {
  core::WaySettings settings;
  settings.sequences_size = 10;
  settings.sequences_uniformity = 2;
  settings.sequences_dtime = 1.0e6f;
  settings.path_for_next_sequence = 1.0e6f;
  settings.path_roll_out = 1.0e6f;
  // The reference of high-speed removals: chains pushed by a removal are
  // not fast.
  settings.speed_forward = {0.0f, 100.0f, 0.0f};
  return settings;
}

core::WaySettings rolling_way_settings() {
  // What is not set below keeps its value from the still settings, such as the sequence size of 10
  // and the path of a million before the next sequence.
  core::WaySettings settings = still_way_settings();
  settings.speed_roll_out = {200.0f, 200.0f, 500.0f};
  settings.speed_forward = {200.0f, 200.0f, 500.0f};
  settings.speed_roll_in = {300.0f, 300.0f, 1000.0f};
  settings.speed_backward = {0.0f, 100.0f, -300.0f};
  settings.speed_go_back = {0.0f, 150.0f, -400.0f};
  settings.speed_ostrel_region = {0.0f, 100.0f, 300.0f};
  return settings;
}

GameFixture::GameFixture(GameOptions options) : options_(std::move(options)) {
  // The default way runs level at y = 200 from x = -200 to x = 1000. Its start, end and effect
  // arcs of 200, 1000 and 900 are therefore x = 0, 800 and 700.
  if (options_.ways.empty()) options_.ways.push_back(polyline_way({{-200, 200}, {1000, 200}}, 200, 1000, 900));
  build();
}

void GameFixture::build() {
  game_.reset();
  GameSetup setup(&game_);
  wire(setup);
  setup.set_mission(boost::make_shared<Mission>(options_.mission_pieces));
  setup.set_platform(540.0f, 100.0f, 700.0f);
  for (const boost::shared_ptr<Way>& way : options_.ways) setup.add_way(way);
  // An arch over the field from its lower left corner to its lower right.
  setup.set_contour(polyline_way({{20, 580}, {20, 20}, {780, 20}, {780, 580}}));
}

// The ways named in the options are not added, because the saved game brings its own; here they
// just set the number of settings records. The stream's state is kept so that a test can check
// whether the load worked.
GameFixture::GameFixture(const std::string& saved, GameOptions options, bool with_header)
    : options_(std::move(options)) {
  game_.reset();
  GameSetup setup(&game_);
  wire(setup);
  std::stringbuf buffer(saved);
  io::IStream in(&buffer);
  if (with_header) in.read_header();
  game_.load(in);
  load_state_ = in.state();
}

void GameFixture::wire(GameSetup& setup) {
  // The callbacks hold this fixture's address, so it must stay where it is as long as its game can
  // report.
  setup.set_on_object_added([this](boost::weak_ptr<Obj>) { ++added_; });
  setup.set_on_object_changed([](Obj*) {});
  setup.set_on_object_removed([this](boost::weak_ptr<Obj>) { ++removed_; });
  setup.set_on_game_action([this](boost::shared_ptr<GameAction> action) {
    // Described at once, because the payload points to live balls whose colour and position may
    // differ by the time a test looks. It also has to come before the action is moved away.
    lines_.push_back(describe(*action));
    actions_.push_back(std::move(action));
  });
  setup.set_cursor_position_source([] { return math::Point2<float>{400, 300}; });
  setup.set_rules(options_.rules);
  setup.set_colors(options_.colours);
  // The ways of a saved game are not known before it is read: one record
  // per way the options name (the default options name one).
  const std::size_t ways = std::max<std::size_t>(options_.ways.size(), 1);
  // Counts down to 0 with an unsigned index: the test comes before the decrement takes effect in
  // the body, so two ways get record 1 and then record 0.
  for (std::size_t i = ways; i-- > 0;) setup.set_way_settings(i, options_.way_settings);
  setup.set_contour_speed({0.0f, 100.0f, 200.0f});
}

std::string GameFixture::save() {
  std::stringbuf buffer;
  io::OStream out(&buffer);
  game_.save(out);
  // A fatal assertion cannot be used in a function that returns a value, so a failed write is
  // noted and the bytes are returned all the same.
  EXPECT_TRUE(out.good());
  return buffer.str();
}

void GameFixture::start() {
  // Seeded before the start, so that random draws made while starting repeat from run to run.
  platform::srand(options_.seed);
  game_.start();
}

void GameFixture::step(int count, float dt) {
  for (int i = 0; i < count; ++i) game_.update(dt);
}

void GameFixture::remove_all_chains() {
  for (const boost::shared_ptr<Sequence>& chain : game_.chains()) {
    // The list can still hold chains that are already removed, and these are skipped.
    if (!game_.is_chain_removed(*chain)) game_.remove_chain(*chain);
  }
}

Sequence& GameFixture::place_chain(const std::vector<std::int32_t>& colours, float front_at, std::size_t way_index,
                                   bool with_regions) {
  const boost::shared_ptr<Way>& way = game_.ways().at(way_index);
  const auto chain = boost::make_shared<Sequence>(&game_, way, SpeedTriple{});
  const float diameter = 25.0f;
  // Three colours with the front at 350 put the rear at 350 - 2 * 25 = 300. There must be at least
  // one colour, as the size is unsigned and one is taken from it.
  const float rear_at = front_at - diameter * static_cast<float>(colours.size() - 1);
  // The counter is shared, so copies of the colour function go on counting together. The colours
  // are held by reference and at() throws if more are asked for than were given.
  auto next = std::make_shared<std::size_t>(0);
  chain->spawn(
      static_cast<std::uint32_t>(colours.size()), 1, place_on(*way, rear_at), 1,
      [next, &colours] { return colours.at((*next)++); }, false);
  game_.insert_chain(chain);
  if (with_regions) chain->create_regions();
  return *chain;
}

void GameFixture::fire(std::int32_t colour, float x) {
  game_.move_platform(x);
  // Made after the launcher has moved, so the piece starts at the launcher's new place. It then
  // takes the place of whatever the launcher held.
  const auto piece = boost::make_shared<Ball>(game_.platform()->position(), 3000, nullptr, ball_kind_plain, colour);
  game_.add_object(piece);
  game_.platform()->set_ball(piece);
  game_.shoot();
}

BallFree& GameFixture::launch(std::int32_t colour, math::Point2<float> from, float speed) {
  const auto piece = boost::make_shared<Ball>(from, 3000, nullptr, ball_kind_plain, colour);
  game_.add_object(piece);
  // The direction (0, -1) is straight up, since y grows downwards. With a speed of 0 the shot
  // stays where it was put.
  const auto shot = boost::make_shared<BallFree>(&game_, piece, SpeedTriple{speed, speed, 0.0f},
                                                 math::Point2<float>{0, -1}, true, 1, 0);
  game_.add_shot(shot);
  return *shot;
}

// The order is that of the chain's pieces, rear first, the same in which place_chain takes its
// colours.
std::vector<std::int32_t> colours_of(const Sequence& chain) {
  std::vector<std::int32_t> colours;
  for (const auto& piece : chain.pieces()) colours.push_back(piece->colour());
  return colours;
}

std::vector<std::int32_t> GameFixture::action_types() const {
  std::vector<std::int32_t> types;
  for (const auto& action : actions_) types.push_back(action->type());
  return types;
}

std::size_t GameFixture::count(std::int32_t type) const {
  std::size_t n = 0;
  for (const auto& action : actions_) n += action->type() == type ? 1u : 0u;
  return n;
}

// The lines were written as the actions came in, so two runs can be compared as text even after
// their balls have changed.
std::vector<std::string> GameFixture::transcript() const { return lines_; }

}  // namespace nurax::ob::logic::test
