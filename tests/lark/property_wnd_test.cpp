/*
 * Checks the bridge between the property managers and a property window library, with a fake
 * window that records the calls it gets as short strings. Control runs both ways: bridge calls
 * such as open and select go out to the window, while the callback object lists the nodes, counts
 * their holders, passes on news from the managers and carries out edits the window asks for. Most
 * tests install the managers first, then the fake, and then ask for the bridge, a single shared
 * instance. take() hands over the record and empties it, which also serves to drop the calls of
 * the setup.
 */
#include "lark/property_wnd.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "config/property_holder.h"
#include "foundation/log_capture.h"
#include "lark/fake_property_window.h"
#include "lark/property_managers.h"
#include "lark/property_wnd_callback.h"

namespace nurax::lark {
namespace {

using Calls = std::vector<std::string>;
using test::FakePropertyWindow;
using test::PropertyManagers;

// Finds the node or makes it, so a test need not know whether the manager already holds the path.
properties::Properties* node_of(properties::PropertyManager& manager, const std::string& path) {
  properties::Properties* node = manager.find_properties(path);
  return node ? node : manager.create_properties(path);
}

TEST(PropertyWnd, WithoutTheLibraryEveryOperationIsANoOp) {
  const nurax::test::LogCapture log(nurax::test::log_everything);
  PropertyManagers files("<menu><a x=\"1\"/></menu>");
  // Drops an instance that an earlier test may have left attached to a window, so that the next
  // instance() is made with no library there.
  PropertyWnd::destroy_instance();
  PropertyWnd& bridge = PropertyWnd::instance();
  properties::Properties* node = files.common().find_properties("menu/a");

  EXPECT_FALSE(bridge.is_available());
  bridge.open();
  EXPECT_FALSE(bridge.is_open());
  // The list goes in filled, to show that a refused selection leaves it as it was.
  prop_wnd::NodeList nodes{node};
  EXPECT_FALSE(bridge.selection(nodes));
  EXPECT_EQ(nodes, prop_wnd::NodeList{node});
  bridge.select(node);
  bridge.add_to_selection(node);
  bridge.show_at(node, 1, 2);
  bridge.clear_selection();
  bridge.close();
  // Nothing was listed: open never refreshed.
  EXPECT_EQ(bridge.callback().node_count(), 0);

  const std::string text = log.text();
  const std::string missing = "property_wnd is not available";
  ASSERT_NE(text.find(missing), std::string::npos);
  // Searches again from one past the first hit; open, select and the rest share a single message.
  EXPECT_EQ(text.find(missing, text.find(missing) + 1), std::string::npos);  // reported once
  PropertyWnd::destroy_instance();
}

TEST(PropertyWnd, OpenListsEveryNodeAndForwardsTheManagersNews) {
  PropertyManagers files("<menu><a x=\"1\"/></menu>", "<menu><b y=\"2\"/></menu>");
  // Comes before the bridge is asked for: the library has to be there when the bridge attaches its
  // callback.
  FakePropertyWindow window;
  PropertyWnd& bridge = PropertyWnd::instance();
  ASSERT_TRUE(bridge.is_available());
  ASSERT_EQ(window.callback, &bridge.callback());
  // Taken before open(), so its count below comes from a holder that existed before the window was
  // opened.
  const properties::PropertyHolder holder(&files.common(), "menu/a");
  window.take();

  // Managers told of before the window opens reach it through the refresh.
  bridge.open();
  EXPECT_TRUE(bridge.is_open());
  EXPECT_EQ(window.take(), Calls{"open"});
  PropertyWndCallback& callback = bridge.callback();
  ASSERT_EQ(callback.node_count(), 2);
  EXPECT_EQ(callback.node(0)->path(), "menu/a");
  EXPECT_EQ(callback.node(1)->path(), "menu/b");
  EXPECT_THROW(callback.node(2), std::out_of_range);
  EXPECT_THROW(callback.node(-1), std::out_of_range);
  EXPECT_TRUE(callback.has_holders(callback.node(0)));
  EXPECT_FALSE(callback.has_holders(callback.node(1)));

  callback.set_value(*callback.node(1)->property("y"), "3");
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/b", "y"), "3");
  files.common().create_properties("menu/c");
  {
    // Lives for this block only: its constructor and destructor give the last two entries of the
    // record.
    const properties::PropertyHolder second(&files.lang(), "menu/b");
    EXPECT_TRUE(callback.has_holders(files.lang().find_properties("menu/b")));
  }
  EXPECT_EQ(window.take(), (Calls{"changed", "added menu/c", "holder added", "holder removed"}));
  EXPECT_EQ(callback.node_count(), 3);
  EXPECT_FALSE(callback.has_holders(files.lang().find_properties("menu/b")));

  bridge.close();
  EXPECT_FALSE(bridge.is_open());
  EXPECT_EQ(window.take(), Calls{"close"});
}

TEST(PropertyWnd, AHolderReleasedTwiceLeavesNoCount) {
  PropertyManagers files("<menu><a x=\"1\"/></menu>");
  FakePropertyWindow window;
  PropertyWnd::instance().open();
  PropertyWndCallback& callback = PropertyWnd::instance().callback();
  properties::PropertyHolder holder(&files.common(), "menu/a");
  properties::Properties* node = files.common().find_properties("menu/a");
  window.take();

  // Calls the callback by hand while the holder lives. The count goes from 1 to 0, stays at 0 on
  // the second release, and the next add brings it to 1; a count of -1 would have come back to 0
  // and hidden the holder.
  callback.on_holder_removed(holder);
  EXPECT_FALSE(callback.has_holders(node));
  callback.on_holder_removed(holder);
  EXPECT_FALSE(callback.has_holders(node));
  // The second release had nothing to count down, so the window hears of one.
  EXPECT_EQ(window.take(), Calls{"holder removed"});
  callback.on_holder_added(holder);
  EXPECT_TRUE(callback.has_holders(node));
  callback.on_holder_removed(holder);
  EXPECT_FALSE(callback.has_holders(node));
}

TEST(PropertyWnd, NodesTravelWithTheirTwinOfTheOtherStandardManager) {
  PropertyManagers files("<menu><a x=\"1\"/><c x=\"1\"/></menu>", "<menu><a y=\"2\"/><b y=\"2\"/></menu>");
  FakePropertyWindow window;
  PropertyWnd& bridge = PropertyWnd::instance();
  window.take();

  // In the record l: marks the language manager and c: the common one. The node asked for comes
  // first and its twin, the node with the same path, follows; menu/b and menu/c have none and
  // travel alone. The bridge was not opened here, yet the calls arrive.
  bridge.select(files.lang().find_properties("menu/a"));
  bridge.add_to_selection(files.common().find_properties("menu/a"));
  bridge.show_at(files.lang().find_properties("menu/b"), 30, 40);
  bridge.select(files.common().find_properties("menu/c"));
  bridge.clear_selection();
  // Selecting no node sends no select entry; with the call above it leaves a single clear.
  bridge.select(nullptr);
  EXPECT_EQ(window.take(), (Calls{"select l:menu/a c:menu/a", "add c:menu/a l:menu/a", "show_at l:menu/b 30,40",
                                  "select c:menu/c", "clear"}));

  prop_wnd::NodeList selected;
  // Nothing is selected after the clear, and an empty selection answers false.
  EXPECT_FALSE(bridge.selection(selected));
  bridge.select(files.common().find_properties("menu/c"));
  ASSERT_TRUE(bridge.selection(selected));
  EXPECT_EQ(selected, prop_wnd::NodeList{files.common().find_properties("menu/c")});
}

TEST(PropertyWnd, CopyingTakesTheSourceNodeAndItsSubtreeOnly) {
  PropertyManagers files("<menu><main a=\"1\"><play b=\"2\"/></main><mainx c=\"3\"/><main2 a=\"old\"/></menu>",
                         "<menu><main t=\"hello\"><play u=\"go\"/></main></menu>");
  FakePropertyWindow window;
  PropertyWnd::instance().open();
  PropertyWndCallback& callback = PropertyWnd::instance().callback();

  // Paths are matched by whole parts. menu/main/play belongs to the subtree and becomes
  // menu/main2/play, while menu/mainx merely starts with the same letters; matched as text it
  // would turn up as menu/main2x.
  callback.copy_properties("menu/main", "menu/main2");
  // The common nodes stay common; an existing property takes the new text.
  EXPECT_EQ(PropertyManagers::stored(files.common(), "menu/main2", "a"), "1");
  EXPECT_EQ(PropertyManagers::stored(files.common(), "menu/main2/play", "b"), "2");
  EXPECT_EQ(files.common().find_properties("menu/main2x"), nullptr);
  EXPECT_EQ(PropertyManagers::stored(files.common(), "menu/main2", "c"), "<none>");
  // No language node lies under the destination: the language nodes stay in
  // their own file.
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/main2", "t"), "hello");
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/main2/play", "u"), "go");
  // Counts a alone: the language property t did not land in the common file.
  EXPECT_EQ(files.common().find_properties("menu/main2")->properties().size(), 1u);
  // The copies were listed as they were made.
  const auto& nodes = callback.nodes();
  EXPECT_NE(std::find(nodes.begin(), nodes.end(), files.lang().find_properties("menu/main2/play")), nodes.end());
}

TEST(PropertyWnd, CopiesGoToTheManagerOfTheFirstNodeUnderTheDestination) {
  PropertyManagers files("<menu><main a=\"1\"/><copy/></menu>", "<menu><other z=\"5\"/></menu>");
  // No extra.xml was written, so this manager starts without nodes and gets its one node by hand
  // below.
  PropertyManagerSelecter::instance()->register_property_manager("extra", files.dir / "extra.xml");
  node_of(*property_manager("extra"), "menu/copy/side");
  FakePropertyWindow window;
  PropertyWnd::instance().open();
  PropertyWndCallback& callback = PropertyWnd::instance().callback();

  // The common node under the destination does not count; the other
  // manager's does. Common nodes stay common all the same.
  callback.copy_properties("menu/other", "menu/copy");
  callback.copy_properties("menu/main", "menu/copy");
  // menu/other is a language node, but menu/copy/side draws its copy into the extra manager: z = 5
  // arrives there and not in the language file.
  EXPECT_EQ(PropertyManagers::stored(*property_manager("extra"), "menu/copy", "z"), "5");
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/copy", "z"), "<none>");
  EXPECT_EQ(PropertyManagers::stored(files.common(), "menu/copy", "a"), "1");
  EXPECT_EQ(PropertyManagers::stored(*property_manager("extra"), "menu/copy", "a"), "<none>");
}

TEST(PropertyWnd, RemovingTakesTheNodeAndItsSubtreeFromEveryManager) {
  PropertyManagers files("<menu><main a=\"1\"><play b=\"2\"/></main><mainx c=\"3\"/></menu>",
                         "<menu><main t=\"x\"/></menu>");
  FakePropertyWindow window;
  PropertyWnd::instance().open();
  PropertyWndCallback& callback = PropertyWnd::instance().callback();
  window.take();

  callback.remove_properties("menu/main");
  EXPECT_EQ(files.common().find_properties("menu/main"), nullptr);
  EXPECT_EQ(files.common().find_properties("menu/main/play"), nullptr);
  EXPECT_EQ(files.lang().find_properties("menu/main"), nullptr);
  EXPECT_NE(files.common().find_properties("menu/mainx"), nullptr);
  ASSERT_EQ(callback.node_count(), 1);
  EXPECT_EQ(callback.node(0)->path(), "menu/mainx");
  // One entry for each node: two from the common manager with the parent first, then one from the
  // language manager.
  EXPECT_EQ(window.take(), (Calls{"removed menu/main", "removed menu/main/play", "removed menu/main"}));
}

TEST(PropertyWnd, ManagersComeAndGoOnlyWhileAWindowIsAttached) {
  PropertyManagers files("<menu><a x=\"1\"/></menu>");
  PropertyWnd::destroy_instance();
  PropertyManagerSelecter& selecter = *PropertyManagerSelecter::instance();
  // With the bridge destroyed, a manager can come and go without reaching any window.
  selecter.register_property_manager("extra", files.dir / "extra.xml");
  selecter.unregister_property_manager("extra");

  FakePropertyWindow window;
  PropertyWnd::instance().open();
  selecter.register_property_manager("extra", files.dir / "extra.xml");
  property_manager("extra")->create_properties("extra/node");
  // Rebuilds the list from the managers: menu/a and extra/node make 2.
  PropertyWnd::instance().callback().refresh();
  EXPECT_EQ(PropertyWnd::instance().callback().node_count(), 2);
  window.take();
  selecter.unregister_property_manager("extra");
  // The manager goes as a whole, with no removed entry for extra/node.
  EXPECT_EQ(window.take(), Calls{"remove manager"});
  // The manager is gone: none of its nodes stays listed.
  EXPECT_EQ(PropertyWnd::instance().callback().node_count(), 1);

  PropertyWnd::destroy_instance();
  EXPECT_EQ(window.callback, nullptr);
}

TEST(PropertyWnd, HooksRunTheirTableInIdOrder) {
  FakePropertyWindow window;
  PropertyWnd& bridge = PropertyWnd::instance();
  std::vector<std::string> runs;
  // An entry is a pair of functions: table 1 serves hook_a, which collects strings, and hook_b,
  // which just runs; table 2 serves hook_c and hook_d in the same way. Ids start at 0.
  const std::int32_t first = bridge.hook_table_1().add(
      [&](std::int32_t value, prop_wnd::StringList& list) { list.push_back("a" + std::to_string(value)); },
      [&](std::int32_t x, std::int32_t y) { runs.push_back("b" + std::to_string(x + y)); });
  // The second function is empty, so hook_b has to pass over this entry.
  bridge.hook_table_1().add([&](std::int32_t, prop_wnd::StringList& list) { list.push_back("second"); }, {});
  bridge.hook_table_2().add(
      [&](std::int32_t x, std::int32_t y, prop_wnd::StringList& list) { list.push_back(std::to_string(x * y)); },
      [&](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        runs.push_back("d" + std::to_string(a + b + c + d));
      });
  EXPECT_EQ(first, 0);

  PropertyWndCallback& callback = bridge.callback();
  // Both entries add to one list, lower id first.
  EXPECT_EQ(callback.hook_a(7), (prop_wnd::StringList{"a7", "second"}));
  callback.hook_b(1, 2);
  EXPECT_EQ(callback.hook_c(3, 4), prop_wnd::StringList{"12"});
  callback.hook_d(1, 2, 3, 4);
  EXPECT_EQ(runs, (std::vector<std::string>{"b3", "d10"}));
  bridge.hook_table_1().remove(first);
  EXPECT_EQ(callback.hook_a(7), prop_wnd::StringList{"second"});
}

}  // namespace
}  // namespace nurax::lark
