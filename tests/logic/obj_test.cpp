/*
 * Checks the base scene object: folding of its angles, its stored body, the hooks raised on
 * entering and leaving a scene, and its named properties. Recording subclasses append a line to
 * one shared journal from their hooks, so a test can compare both which hooks ran and in what
 * order. The scene's owner is a fake pointer, which suffices because the recording hooks only test
 * it for null.
 */
#include "logic/obj.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "body_stream.h"
#include "logic/way/angle.h"

namespace nurax::ob::logic {
namespace {

using test::load_body;
using test::save_body;

int game_storage = 0;
// The address belongs to an int, so it may be stored, compared and tested for null, but no hook
// may call into it as a Game.
Game* const fake_game = reinterpret_cast<Game*>(&game_storage);

// Records the hooks an object and its properties receive.
std::vector<std::string> journal;

class RecordingObj : public Obj {
 public:
  RecordingObj() : Obj({0, 0}, 0) {}
  // Noting whether game() is set at this moment exposes the order inside attach and detach: the
  // owner has to be stored before on_attach and cleared only after on_detach.
  void on_attach() override { journal.push_back(game() ? "attach with game" : "attach without game"); }
  void on_detach() override { journal.push_back(game() ? "detach with game" : "detach without game"); }
  void relink() override { journal.push_back("relink"); }
  void on_update(float dt) override { journal.push_back("update " + std::to_string(dt)); }
};

class RecordingProperty : public ObjProperty {
 public:
  explicit RecordingProperty(std::string name) : name_(std::move(name)) {}
  void on_attach(Game*) override { journal.push_back(name_ + " attach"); }
  void on_detach(Game*) override { journal.push_back(name_ + " detach"); }
  void update(float) override {}

 private:
  std::string name_;
};

class ObjTest : public ::testing::Test {
 protected:
  // The journal is a global that outlives each test, so entries left by an earlier one would break
  // the comparisons.
  void SetUp() override { journal.clear(); }
};

// Stored angles lie from minus one turn, included, up to one turn, excluded. So 6.2831855 folds to
// 0 while -6.2831855 stays, and 7 becomes about 0.7168.
TEST_F(ObjTest, AngleSettersFoldByWholeTurns) {
  struct Case {
    float given;
    float stored;
  };
  const Case cases[] = {
      {6.2831855f, 0.0f},
      {-6.2831855f, -6.2831855f},  // the lower bound lies inside the range
      {7.0f, 0.71681452f},
      {20.0f, 1.1504431f},  // three subtractions, each rounded to float
      {-7.0f, -0.71681452f},
      {1.0f, 1.0f},
      // Turn by turn, every step rounded, not the exact remainder
      // (0.973508358, -4.60185528, 4.95157385, 0).
      {1000.0f, 0.972613335f},
      {-1500.0f, -4.59953165f},
      {4321.5f, 4.94134378f},
      {two_pi * 1048576.0f, 1.22260952f},  // 2^20 turns, the last angle folded so
  };
  Obj obj({0, 0}, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    obj.set_direction(c.given);
    // Exact equality makes the rounding after each subtracted turn part of the contract: 1000 must
    // give 0.972613335 and not the true remainder 0.973508358.
    EXPECT_EQ(obj.direction(), c.stored);
    obj.set_rotation(c.given);
    EXPECT_EQ(obj.rotation(), c.stored);
  }
  // Beyond 2^20 turns the angle is reduced at once.
  for (const float huge : {std::nextafter(two_pi * 1048576.0f, 1e30f), -1e30f, 1e30f}) {
    obj.set_direction(huge);
    EXPECT_EQ(obj.direction(), static_cast<float>(std::fmod(static_cast<double>(huge), double{two_pi}))) << huge;
  }
  // fmod of infinity is NaN, so an infinite angle ends as NaN instead of looping.
  obj.set_rotation(std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(obj.rotation()));
}

TEST_F(ObjTest, BodyIs21BytesAndRoundTrips) {
  Obj obj({1.5f, -2.25f}, 42);
  obj.set_direction(0.5f);
  obj.set_rotation(-3.0f);
  const std::string bytes = save_body(obj);
  // One leading byte, 8 for the position, then 4 each for direction, rotation and layer make 21.
  ASSERT_EQ(bytes.size(), 21u);
  EXPECT_EQ(bytes[0], 0);
  test::expect_round_trip<RecordingObj>(bytes);

  RecordingObj loaded;
  load_body(loaded, bytes);
  EXPECT_EQ(loaded.position(), (math::Point2<float>{1.5f, -2.25f}));
  EXPECT_EQ(loaded.direction(), 0.5f);
  EXPECT_EQ(loaded.rotation(), -3.0f);
  EXPECT_EQ(loaded.layer(), 42);
}

TEST_F(ObjTest, LoadKeepsAnglesAsStoredAndDropsOwnerAndProperties) {
  Obj source({0, 0}, 1);
  std::string bytes = save_body(source);
  const float unfolded = 20.0f;
  // Offset 9 follows the leading byte and the two position floats, so this overwrites the
  // direction. The setter would have folded 20 to about 1.15; finding 20 after the load shows that
  // the stored value is taken as it is.
  bytes.replace(9, 4, reinterpret_cast<const char*>(&unfolded), 4);

  RecordingObj obj;
  obj.attach(fake_game);
  obj.set_property("p", boost::make_shared<RecordingProperty>("p"));
  // Drops the entries of the setup above, so the empty journal below proves that loading sheds
  // owner and property without raising a detach hook.
  journal.clear();
  EXPECT_EQ(load_body(obj, bytes), 0);
  EXPECT_EQ(obj.direction(), 20.0f);
  EXPECT_EQ(obj.game(), nullptr);
  EXPECT_FALSE(obj.has_property("p"));
  EXPECT_TRUE(journal.empty());

  // Giving a loaded object its owner raises relink and not on_attach, unlike entering a scene
  // through attach.
  obj.set_game(fake_game);
  EXPECT_EQ(obj.game(), fake_game);
  EXPECT_EQ(journal, (std::vector<std::string>{"relink"}));
}

TEST_F(ObjTest, ShortBodyFailsTheStream) {
  RecordingObj obj;
  const std::string bytes = save_body(Obj({1, 2}, 3));
  // One byte less than the full 21 cuts the last field short.
  EXPECT_NE(load_body(obj, bytes.substr(0, 20)) & io::fail_bit, 0);
}

TEST_F(ObjTest, AttachDetachAndUpdateRaiseTheHooks) {
  RecordingObj obj;
  obj.attach(fake_game);
  obj.update(0.5f);
  obj.detach();
  EXPECT_EQ(obj.game(), nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"attach with game", "update 0.500000", "detach with game"}));
}

TEST_F(ObjTest, ReplacingAPropertyInASceneDetachesTheOldOneFirst) {
  RecordingObj obj;
  const auto first = boost::make_shared<RecordingProperty>("first");
  obj.set_property("image", first);
  // The owner is set even outside a scene; only the attach hook is left out.
  EXPECT_EQ(first->owner(), &obj);
  obj.attach(fake_game);
  // Entering a scene raises only the object's own hook.
  EXPECT_EQ(journal, (std::vector<std::string>{"attach with game"}));

  journal.clear();
  obj.set_property("image", boost::make_shared<RecordingProperty>("second"));
  EXPECT_EQ(journal, (std::vector<std::string>{"first detach", "second attach"}));

  journal.clear();
  // Without a scene neither the replaced property nor its successor hears of the exchange.
  Obj outside({0, 0}, 0);
  outside.set_property("image", boost::make_shared<RecordingProperty>("a"));
  outside.set_property("image", boost::make_shared<RecordingProperty>("b"));
  EXPECT_TRUE(journal.empty());

  EXPECT_FALSE(obj.has_property("shadow"));
  // Looking up a missing name gives an empty pointer and must not create an entry as a side
  // effect, hence the second has_property check.
  EXPECT_FALSE(obj.property("shadow"));
  EXPECT_FALSE(obj.has_property("shadow"));
  // A null property is refused by an exception, and the name must stay unused afterwards.
  EXPECT_THROW(obj.set_property("shadow", nullptr), std::logic_error);
  EXPECT_FALSE(obj.has_property("shadow"));
}

TEST_F(ObjTest, CopiesKeepTheOwnerAndShareProperties) {
  Obj obj({3, 4}, 7);
  obj.attach(fake_game);
  const auto property = boost::make_shared<RecordingProperty>("p");
  obj.set_property("p", property);
  // The clone carries the same owner pointer and the very same property object, so a change made
  // to the property through one of them is seen by both.
  const std::unique_ptr<Obj> copy = obj.clone();
  EXPECT_EQ(copy->game(), fake_game);
  EXPECT_EQ(copy->position(), obj.position());
  EXPECT_EQ(copy->layer(), 7);
  EXPECT_EQ(copy->property("p"), property);
}

}  // namespace
}  // namespace nurax::ob::logic
