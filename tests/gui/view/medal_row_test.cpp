/*
 * Follows medals through a MedalRow on a real desktop. Adding a medal raises its count, gives a
 * new medal the next place and starts an icon flying; an arrival then creates the standing icon or
 * raises the count it shows. The tests look at the slots, at the kinds of renderer on the desktop
 * and at the logged sounds. The later ones pass the row through its binary block, first intact and
 * then with single fields altered, which must be refused without touching the row.
 */
#include "gui/view/medal_row.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/stream/stream.h"
#include "gui/session_controller.h"
#include "gui/view/game_desktop.h"
#include "gui/view/hud_skin_fixture.h"
#include "gui/view/medal_renderers.h"
#include "gui/view/medal_skin.h"
#include "gui/view/session_fixture.h"
#include "gui/view/sound_log.h"
#include "lark/gui/skin.h"
#include "lark/gui/text_tooltip.h"
#include "logic/game/medal_id.h"

namespace nurax::ob::gui {
namespace {

using math::Point2;

std::vector<std::string> repeated(const std::string& name, std::size_t n) { return std::vector<std::string>(n, name); }

// A desktop over a two-sub-level session with the medal skin, and a row of
// its own whose sounds are logged.
class MedalRowTest : public test::HudSkinTest {
 protected:
  // The temporary skin lives until the constructor it delegates to has finished, so its strings
  // can be passed on by reference.
  MedalRowTest() : MedalRowTest(test::MedalSkin()) {}
  // The comma expression gives the controller its session before the GameDesktop constructor runs,
  // and then yields the desktop's parent.
  explicit MedalRowTest(const test::MedalSkin& skin)
      : test::HudSkinTest(skin.game_nodes, skin.resources, skin.sounds, skin.menu_nodes),
        session({2}),
        controller(nullptr, &session.profiles),
        desktop((controller.set_session(session.session.get()), &root), nullptr, &controller),
        row(&desktop, sounds) {}

  std::size_t count_renderers(const std::function<bool(const BasicRenderer&)>& match) const {
    std::size_t n = 0;
    for (const auto& renderer : desktop.renderers()) n += match(*renderer) ? 1u : 0u;
    return n;
  }
  static bool flying(const BasicRenderer& r) { return dynamic_cast<const MedalDynamicRenderer*>(&r) != nullptr; }
  static bool standing(const BasicRenderer& r) { return dynamic_cast<const MedalStaticRenderer*>(&r) != nullptr; }

  // Members are constructed in this order and destroyed in reverse. The row uses the desktop and
  // the sound log, and the desktop uses the controller and root, so each must come after what it
  // refers to.
  test::SessionFixture session;
  SessionControllerBase controller;
  lark::Control root;
  GameDesktop desktop;
  test::SoundLog sounds;
  MedalRow row;
};

TEST_F(MedalRowTest, PlacesFillRowsOfNumAtRowAndARepeatedMedalKeepsItsPlace) {
  // Places are 40 pixels apart from (500, 20), four to a row, so the fifth medal wraps to (500,
  // 60).
  const Point2<std::int32_t> expected[] = {{500, 20}, {540, 20}, {580, 20}, {620, 20}, {500, 60}};
  for (std::int32_t kind = 0; kind < 5; ++kind) row.add_medal({kind, 1});
  for (std::int32_t kind = 0; kind < 5; ++kind) {
    const MedalRow::Slot* slot = row.slot({kind, 1});
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Point2<std::int32_t>(slot->x, slot->y), expected[kind]) << kind;
  }
  row.add_medal({0, 1});
  row.add_medal({0, 1});
  EXPECT_EQ(row.slot_count(), 5);
  // Slot and player counts rise when the medal is added, before any icon lands. Five new medals
  // and two repeats make seven flights.
  EXPECT_EQ(row.slot({0, 1})->count, 3u);
  EXPECT_EQ(session.player().medal_count({0, 1}), 3u);
  EXPECT_EQ(count_renderers(flying), 7u);
  EXPECT_EQ(sounds.played, repeated("medal_start_fly", 7));

  // Medals out of range are ignored.
  row.add_medal({24, 0});
  row.add_medal({0, 3});
  EXPECT_EQ(count_renderers(flying), 7u);

  // The first icon to land stands with count 1; the others raise it.
  sounds.played.clear();
  for (int i = 0; i < 3; ++i) row.on_medal_arrived({0, 1});
  EXPECT_EQ(count_renderers(standing), 1u);
  ASSERT_TRUE(row.slot({0, 1})->icon);
  EXPECT_EQ(row.slot({0, 1})->icon->count(), 3u);
  EXPECT_EQ(row.slot({0, 1})->icon->medal(), (logic::MedalId{0, 1}));
  EXPECT_EQ(sounds.played, repeated("medal_arrive", 3));

  row.reset();
  EXPECT_EQ(row.slot_count(), 0);
  EXPECT_EQ(row.slot({0, 1})->count, 0u);
  EXPECT_FALSE(row.slot({0, 1})->icon);
}

TEST_F(MedalRowTest, AStandingMedalExplainsItselfWithThePlayersFigures) {
  lark::skin()->set_text("menu/trophy-room/medals/chain1/@exist", L"Chains of %count%");
  lark::skin()->set_text("menu/trophy-room/medals/chain1/@not_exist", L"No chain yet");
  // The tooltip must show this figure of 7, not the slot's own count of 1.
  session.player().raise_medal_value(3, 7);
  row.add_medal({3, 1});
  row.on_medal_arrived({3, 1});
  ASSERT_TRUE(row.slot({3, 1})->icon);
  const auto tooltip = std::dynamic_pointer_cast<lark::TextTooltip>(row.slot({3, 1})->icon->tooltip());
  ASSERT_TRUE(tooltip);
  EXPECT_EQ(tooltip->text(), L"Chains of 7");
}

std::string saved_block(const MedalRow& row) {
  std::stringbuf buffer(std::ios::out | std::ios::binary);
  io::OStream out(&buffer);
  row.save(out);
  return buffer.str();
}

TEST_F(MedalRowTest, SaveThenLoadRestoresCountsPlacesAndStandingIcons) {
  row.add_medal({3, 2});
  row.add_medal({3, 2});
  row.add_medal({5, 0});
  const std::string block = saved_block(row);
  // One version byte, four bytes of place count and 72 slots (24 kinds by 3 grades) of 12 bytes: 5
  // + 864 = 869, however many medals are held.
  EXPECT_EQ(block.size(), 869u);

  // Removes the icons still in flight from the first row, so that the standing ones counted below
  // come from load() alone.
  desktop.clear_renderers();
  MedalRow restored(&desktop, sounds);
  std::stringbuf buffer(block, std::ios::in | std::ios::binary);
  io::IStream in(&buffer);
  restored.load(in);
  EXPECT_EQ(restored.slot_count(), 2);
  const MedalRow::Slot* chain = restored.slot({3, 2});
  EXPECT_EQ(chain->count, 2u);
  EXPECT_EQ(Point2<std::int32_t>(chain->x, chain->y), Point2<std::int32_t>(500, 20));
  ASSERT_TRUE(chain->icon);
  EXPECT_EQ(chain->icon->count(), 2u);
  EXPECT_EQ(count_renderers(standing), 2u);

  // The next new medal takes the place after the saved ones.
  restored.add_medal({7, 1});
  // Two places are taken, so the third lies at 500 + 2 * 40 = 580.
  EXPECT_EQ(Point2<std::int32_t>(restored.slot({7, 1})->x, restored.slot({7, 1})->y), Point2<std::int32_t>(580, 20));
  EXPECT_EQ(saved_block(restored).size(), 869u);
}

TEST_F(MedalRowTest, DamagedBlocksAreRefusedAndLeaveTheRowAsItWas) {
  row.add_medal({2, 0});
  const std::string good = saved_block(row);
  // Offsets: byte 0 version, 1 slot count, then 12 bytes per slot.
  const auto with_u32 = [&](std::size_t offset, std::uint32_t value) {
    std::string bytes = good;
    // Writes the value lowest byte first, over four bytes of a copy of the good block.
    for (int i = 0; i < 4; ++i) bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  // Slots begin after the five header bytes. Medal {2, 0} is slot 2 * 3 + 0 = 6, and each slot
  // holds count, x and y, hence the offsets 6 * 12, + 4 and + 8 below. Setting the count of slot 0
  // instead makes two slots used while the header claims one place.
  const std::size_t slot0 = 5;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"73 places", with_u32(1, 73)},
      {"negative place count", with_u32(1, 0xFFFFFFFFu)},
      {"more slots used than places", with_u32(slot0, 1)},
      {"count past the maximum", with_u32(slot0 + 6 * 12, MedalRow::max_saved_count + 1)},
      {"x off the screen", with_u32(slot0 + 6 * 12 + 4, 800)},
      {"y off the screen", with_u32(slot0 + 6 * 12 + 8, 0xFFFFFFFFu)},
      {"short block", good.substr(0, good.size() - 1)},
  };
  for (const auto& c : cases) {
    std::stringbuf buffer(c.bytes, std::ios::in | std::ios::binary);
    io::IStream in(&buffer);
    EXPECT_THROW(row.load(in), std::exception) << c.what;
    // A refused block must change nothing, even when the fault shows only at its last byte, so
    // load() may not fill the row as it reads.
    EXPECT_EQ(row.slot_count(), 1) << c.what;
    EXPECT_EQ(row.slot({2, 0})->count, 1u) << c.what;
    EXPECT_EQ(row.slot({0, 0})->count, 0u) << c.what;
  }
}

}  // namespace
}  // namespace nurax::ob::gui
