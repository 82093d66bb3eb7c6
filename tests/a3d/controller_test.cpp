/*
 * Pins down how controllers map a clock to local time, how they and the objects holding them are
 * stored, and what updating and copying such objects does to their controller lists. Expected
 * bytes are composed by hand and compared with saved ones or fed to a load, so the layout is
 * checked independently of the code that writes it. A probe class records each application and is
 * registered with a factory, which loading and copying a list rely on. A second class is left
 * unregistered to reach the failing paths of saving and copying.
 */
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "a3d/controllers/clone_pass.h"
#include "a3d/controllers/controlled_obj.h"
#include "a3d/controllers/controller.h"
#include "a3d_test_support.h"
#include "foundation/stream/factory.h"

namespace nurax::g {
namespace {

using a3d_test::Bytes;
using a3d_test::load_body;
using a3d_test::MemoryIn;
using a3d_test::MemoryOut;
using a3d_test::save_body;

// An infinite end leaves a range open: repeating then has no period to fold the clock by, and
// clamping has no upper bound.
constexpr float open_end = std::numeric_limits<float>::infinity();

// Counts its applications; stored as a plain Controller body.
class ProbeController : public Controller {
 public:
  // Tests pass this same string to write_object so that the record finds the factory. It is a
  // lookup key and need not match the C++ name of the class.
  static constexpr const char* stream_name = "class nurax::a3d_test::ProbeController";

  // Keeps the raw clock instead of asking for the local time, so a test sees exactly what update
  // passed on. The target is copied at the time of the call, which shows whether it was set before
  // apply ran.
  void apply(float time) override {
    ++applied;
    last_clock = time;
    applied_to = target();
  }

  int applied = 0;
  float last_clock = 0;
  // Used for comparing addresses; the probe does not own the object.
  ControlledObj* applied_to = nullptr;
};
NURAX_REGISTER_FACTORY(ProbeController);

// A controller class without a factory.
class UnregisteredController : public Controller {
 public:
  // Not reached by the tests here: they expect saving or copying to throw and run no update on
  // this class.
  void apply(float) override {}
};

// Composes a body of version 0xFF02 in stored order: a 16-bit version, two flag bytes, a 32-bit
// zero for an absent target, the wrap mode and four floats, 28 bytes in all. The argument types
// matter, because each value is streamed at the width of its type.
std::string controller_body(std::uint8_t active, std::uint8_t finished, std::int32_t wrap, float begin, float end,
                            float offset = 0, float speed = 1) {
  return (Bytes() << std::uint16_t{0xFF02} << active << finished << std::uint32_t{0} << wrap << begin << end << offset
                  << speed)
      .str();
}

// The finished flag is set by loading a body that carries it. The check inside makes a broken load
// show up here and not as a puzzling failure in the test that uses the probe.
boost::shared_ptr<ProbeController> finished_probe() {
  auto probe = boost::make_shared<ProbeController>();
  load_body(*probe, controller_body(1, 1, Controller::wrap_repeat, 0, open_end));
  EXPECT_TRUE(probe->finished());
  return probe;
}

TEST(Controller, LocalTimeWrapsClampsAndReflects) {
  // The expected values follow from cycle = floor((clock − begin) / (end − begin)), with odd
  // cycles mirrored when reflecting. For [1, 3] at 3.5 the quotient is 1.25, so cycle 1 with 0.5
  // left over: repeat gives 1 + 0.5 = 1.5 and ping-pong 3 − 0.5 = 2.5. For [0, 2] at −0.5 the
  // cycle is −1 with 1.5 left over, giving 1.5 and 0.5. An empty or reversed range gives begin.
  const struct {
    std::int32_t wrap;
    float begin;
    float end;
    float clock;
    float expected;
  } cases[] = {
      // Defaults: repeat over an open range is the clock, clamped at begin.
      {Controller::wrap_repeat, 0, open_end, 2.5f, 2.5f},
      {Controller::wrap_repeat, 0, open_end, -1, 0},
      {Controller::wrap_clamp, 1, 3, 0.5f, 1},
      {Controller::wrap_clamp, 1, 3, 5, 3},
      {Controller::wrap_clamp, 1, open_end, 5, 5},
      {Controller::wrap_repeat, 1, 3, 3, 1},
      {Controller::wrap_repeat, 1, 3, 3.5f, 1.5f},
      {Controller::wrap_ping_pong, 1, 3, 3, 3},
      {Controller::wrap_ping_pong, 1, 3, 3.5f, 2.5f},
      {Controller::wrap_ping_pong, 1, 3, 4, 2},
      {7, 1, 3, 4, 2},  // any other mode reflects too
      // Floor, not truncation: cycle −1 is odd.
      {Controller::wrap_repeat, 0, 2, -0.5f, 1.5f},
      {Controller::wrap_ping_pong, 0, 2, -0.5f, 0.5f},
      {Controller::wrap_repeat, 2, 2, 7, 2},
      {Controller::wrap_ping_pong, 5, 2, 7, 5},
      // A cycle beyond the 32-bit range saturates to an odd one.
      {Controller::wrap_ping_pong, 0, 1, 3e9f, 1},
  };
  for (const auto& c : cases) {
    // A new controller for each case, since local_time leaves its result behind in the object.
    ProbeController controller;
    controller.set_wrap_mode(c.wrap);
    controller.set_begin(c.begin);
    controller.set_end(c.end);
    EXPECT_FLOAT_EQ(controller.local_time(c.clock), c.expected)
        << "mode " << c.wrap << " [" << c.begin << ", " << c.end << "] at " << c.clock;
    // local_time also stores what it returns. The call above has already stored the value for this
    // clock, so the order in which the two arguments are evaluated does not matter.
    EXPECT_EQ(controller.current_time(), controller.local_time(c.clock));
  }
}

TEST(Controller, OffsetAndSpeedComeFromTheBody) {
  ProbeController controller;
  load_body(controller, controller_body(1, 0, Controller::wrap_clamp, 0, open_end, 1, 2));
  // Speed is applied before offset: 3 · 2 + 1 = 7, where the other order would give (3 + 1) · 2 =
  // 8.
  EXPECT_EQ(controller.local_time(3), 7);
}

TEST(Controller, InactiveControllerKeepsItsTime) {
  ProbeController controller;
  // This call must come while the controller is active, because it stores the 4 that the inactive
  // controller goes on returning for later and earlier clocks alike.
  EXPECT_EQ(controller.local_time(4), 4);
  controller.set_active(false);
  EXPECT_EQ(controller.local_time(9), 4);
  EXPECT_EQ(controller.local_time(-9), 4);
}

TEST(ControllerBody, LayoutAndOlderForms) {
  ProbeController controller;
  controller.set_wrap_mode(Controller::wrap_ping_pong);
  controller.set_begin(0.5f);
  controller.set_end(4);
  // Offset and speed were not set, so this also checks that their defaults are 0 and 1, the
  // default arguments of controller_body.
  EXPECT_EQ(save_body(controller), controller_body(1, 0, Controller::wrap_ping_pong, 0.5f, 4));

  // Fields that an older form lacks must end up at their defaults: not finished, wrap_repeat and
  // an open end. In the last case the leading 5 is itself the 32-bit active flag, and any nonzero
  // value there is expected to mean active.
  const struct {
    std::string bytes;
    bool active;
    bool finished;
    std::int32_t wrap;
    float end;
  } cases[] = {
      {controller_body(0, 1, Controller::wrap_clamp, 1, 2), false, true, Controller::wrap_clamp, 2},
      // 0xFF01 has no finished flag.
      {(Bytes() << std::uint16_t{0xFF01} << std::uint8_t{1} << std::uint32_t{0} << std::int32_t{0} << 1.0f << 2.0f
                << 0.0f << 1.0f)
           .str(),
       true, false, Controller::wrap_clamp, 2},
      // 0xFF00 holds only a u32 active flag and the target record.
      {(Bytes() << std::uint16_t{0xFF00} << std::uint32_t{0} << std::uint32_t{0}).str(), false, false,
       Controller::wrap_repeat, open_end},
      // Without a version word the body is the 0xFF00 form.
      {(Bytes() << std::uint32_t{5} << std::uint32_t{0}).str(), true, false, Controller::wrap_repeat, open_end},
  };
  for (const auto& c : cases) {
    ProbeController loaded;
    // Starting from the opposite flag proves that the expected one was read from the body and was
    // not there already.
    loaded.set_active(!c.active);
    load_body(loaded, c.bytes);
    EXPECT_EQ(loaded.active(), c.active);
    EXPECT_EQ(loaded.finished(), c.finished);
    EXPECT_EQ(loaded.wrap_mode(), c.wrap);
    EXPECT_EQ(loaded.end(), c.end);
  }
}

TEST(ControllerBody, StoredTargetIsReadAndDropped) {
  MemoryOut memory;
  memory.out.write_value(std::uint16_t{0xFF02});
  memory.out.write_value(std::uint8_t{1});
  memory.out.write_value(std::uint8_t{0});
  ProbeController stored_target;
  // Writes a full object record where the other bodies have a zero. The reader has to consume all
  // of it, or the wrap mode and the floats behind it would be taken from the wrong position; the
  // checks on both at the end would then fail.
  memory.out.write_object(&stored_target, ProbeController::stream_name);
  memory.out.write_value(std::int32_t{0});
  for (const float value : {1.0f, 2.0f, 0.0f, 1.0f}) memory.out.write_value(value);

  ProbeController loaded;
  load_body(loaded, memory.bytes());
  EXPECT_EQ(loaded.target(), nullptr);
  EXPECT_EQ(loaded.wrap_mode(), Controller::wrap_clamp);
  EXPECT_EQ(loaded.end(), 2);
}

TEST(ControlledObj, UpdateDropsFinishedControllersAndSkipsNullOnes) {
  ControlledObj object;
  const boost::shared_ptr<ProbeController> finished = finished_probe();
  const auto live = boost::make_shared<ProbeController>();
  object.add_controller(finished);
  object.add_controller(nullptr);
  object.add_controller(live);
  // Undoes the target that add_controller set, so the last check can pass only if update sets it
  // again before applying.
  live->set_target(nullptr);

  object.update(1.5f);
  // The finished probe is gone without having been applied, while the null entry keeps its place
  // in front of the live one.
  ASSERT_EQ(object.controllers().size(), 2u);
  EXPECT_EQ(object.controllers().front(), nullptr);
  EXPECT_EQ(object.controllers().back(), live);
  EXPECT_EQ(finished->applied, 0);
  EXPECT_EQ(live->applied, 1);
  EXPECT_EQ(live->last_clock, 1.5f);
  EXPECT_EQ(live->applied_to, &object);
}

TEST(ControlledObj, AddAndRemoveControllers) {
  ControlledObj object;
  const auto a = boost::make_shared<ProbeController>();
  const auto b = boost::make_shared<ProbeController>();
  const auto at = object.add_controller(a);
  EXPECT_EQ(*at, a);
  EXPECT_EQ(a->target(), &object);
  object.add_controller(b);
  object.add_controller(a);
  // Removes just the first matching entry: the list a, b, a becomes b, a.
  object.remove_controller(a.get());
  ASSERT_EQ(object.controllers().size(), 2u);
  EXPECT_EQ(object.controllers().front(), b);
  EXPECT_EQ(object.controllers().back(), a);
  object.remove_controller(nullptr);  // no null entry: nothing happens
  EXPECT_EQ(object.controllers().size(), 2u);
}

TEST(ControlledObjBody, SharedControllersStaySharedAndUnknownOnesBecomeNull) {
  ControlledObj object;
  const auto a = boost::make_shared<ProbeController>();
  a->set_begin(2);
  object.add_controller(a);
  object.add_controller(nullptr);
  object.add_controller(a);
  object.add_controller(boost::make_shared<ProbeController>());
  const std::string bytes = save_body(object);

  ControlledObj loaded;
  const auto held = boost::make_shared<ProbeController>();
  loaded.add_controller(held);
  load_body(loaded, bytes);
  ASSERT_EQ(loaded.controllers().size(), 5u);  // appended to what was held
  auto entry = loaded.controllers().begin();
  EXPECT_EQ(*entry++, held);
  const boost::shared_ptr<Controller> first = *entry++;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->begin(), 2);
  // The stored target is dropped and the loading object is not put in its place; update sets the
  // target later, before it applies the controller.
  EXPECT_EQ(first->target(), nullptr);
  EXPECT_EQ(*entry++, nullptr);
  EXPECT_EQ(*entry++, first);
  // Another object with its own record, so it must not be merged with the shared one.
  EXPECT_NE(*entry, first);

  // A record whose class has no factory is skipped and leaves a null entry.
  MemoryOut memory;
  // A list body starts with the number of entries, followed by one record for each.
  memory.out.write_int32(std::uint32_t{2});
  // The stream remembers this object, so the next write of it is a mere reference. The known name
  // given there has no effect, and both entries load as null.
  memory.out.write_object(a.get(), "class nurax::a3d_test::Unknown");
  memory.out.write_object(a.get(), ProbeController::stream_name);  // refers back to the skipped record
  ControlledObj skipping;
  MemoryIn in(memory.bytes());
  skipping.load(in.in);
  // Skipping an unknown record is not a stream error, so whatever follows the list could still be
  // read.
  EXPECT_TRUE(in.in.good());
  ASSERT_EQ(skipping.controllers().size(), 2u);
  EXPECT_EQ(skipping.controllers().front(), nullptr);
  EXPECT_EQ(skipping.controllers().back(), nullptr);
}

TEST(ControlledObjBody, ControllersOfUnknownClassesCannotBeSaved) {
  ControlledObj object;
  object.add_controller(boost::make_shared<UnregisteredController>());
  MemoryOut memory;
  // Saving is stricter than loading: here a class without a factory throws, whereas a stored
  // record without one just yields a null entry.
  EXPECT_THROW(object.save(memory.out), std::logic_error);
}

TEST(ControlledObjCopy, ClonesControllersThroughTheirFactories) {
  ControlledObj original;
  const auto a = boost::make_shared<ProbeController>();
  a->set_begin(3);
  original.add_controller(a);
  original.add_controller(nullptr);
  original.add_controller(a);

  // Each controller of a lone copy is copied on its own.
  const ControlledObj copy(original);
  ASSERT_EQ(copy.controllers().size(), 3u);
  const boost::shared_ptr<Controller> first = copy.controllers().front();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, a);
  EXPECT_NE(dynamic_cast<ProbeController*>(first.get()), nullptr);
  EXPECT_EQ(first->begin(), 3);
  // A copied controller is aimed at the copy and not at the object it came from.
  EXPECT_EQ(first->target(), &copy);
  EXPECT_EQ(*std::next(copy.controllers().begin()), nullptr);
  EXPECT_NE(copy.controllers().back(), first);

  // Within one pass, objects that shared a controller share its copy.
  ControlledObj other;
  other.add_controller(a);
  // Has to be alive while both copies are made. The lone copy above was made before it, so that
  // copy's controllers take no part in the sharing.
  ClonePass pass;
  const ControlledObj copy1(original);
  const ControlledObj copy2(other);
  EXPECT_EQ(copy1.controllers().front(), copy1.controllers().back());
  EXPECT_EQ(copy2.controllers().front(), copy1.controllers().front());
  EXPECT_EQ(copy2.controllers().front().use_count(), 4);  // three entries and the pass
}

TEST(ControlledObjCopy, ControllerWithoutFactoryFailsWithItsName) {
  ControlledObj original;
  original.add_controller(boost::make_shared<UnregisteredController>());
  try {
    const ControlledObj copy(original);
    FAIL() << "no throw";
  } catch (const FactoryExc& e) {
    // Searching for a part of the name keeps the test independent of how the rest is spelt.
    EXPECT_NE(e.name.find("UnregisteredController"), std::string::npos) << e.name;
  }
}

}  // namespace
}  // namespace nurax::g
