/*
 * Checks the tree of nodes and properties, the holders bound to its nodes, and the order in which
 * a change is reported. A new text runs the updaters on the node, then the manager's listeners,
 * and then marks the manager modified, which is what lets a later save write the file. The
 * updaters and the listener here write into one shared journal, so a single list shows the order.
 * Creating properties and registering updaters also leave traces, so several tests save and clear
 * the journal before the step they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/properties.h"
#include "config/property.h"
#include "config/property_holder.h"
#include "config/property_manager.h"
#include "config/property_manager_events.h"

namespace nurax::properties {
namespace {

// Counts file writes instead of writing.
class CountingManager : public PropertyManager {
 public:
  // Counts attempts, including those that fail.
  int writes = 0;
  bool fail = false;

 protected:
  bool save_file(const std::string&) override {
    ++writes;
    return !fail;
  }
};

// Records what happens, in order, into one shared log.
struct Journal {
  std::vector<std::string> entries;
};

// Notes the modified flag as it stands during the call, which shows whether the listener runs
// before or after the manager is marked.
class RecordingListener : public PropertyManagerEvents {
 public:
  RecordingListener(Journal& journal, PropertyManager& manager) : journal_(journal), manager_(manager) {}
  void on_property_changed(Property& property) override {
    journal_.entries.push_back("listener " + property.value() + (manager_.is_modified() ? " modified" : " clean"));
  }
  void on_properties_removed(Properties& node) override { journal_.entries.push_back("removed " + node.path()); }

 private:
  Journal& journal_;
  PropertyManager& manager_;
};

// The tag tells apart updaters that write into the same journal.
class RecordingUpdater : public PropertyValueUpdaterBase {
 public:
  RecordingUpdater(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  void update(const std::string& text) override { journal_.entries.push_back(tag_ + " " + text); }

 private:
  Journal& journal_;
  std::string tag_;
};

// A manager loaded (so that its file name is set) with one holder on "menu/main".
class PropertyModel : public ::testing::Test {
 protected:
  PropertyModel() {
    // Without a file name, save would succeed without reaching save_file.
    manager.load("properties.xml");
    manager.add_listener(&listener);
  }
  // The listener is declared after the manager and so destroyed before it; it is taken off the
  // list here while both still exist.
  ~PropertyModel() override { manager.remove_listener(&listener); }

  PropertyValueUpdaterPtr Updater(const std::string& tag) {
    return PropertyValueUpdaterPtr(new RecordingUpdater(journal, tag));
  }

  Journal journal;
  CountingManager manager;
  RecordingListener listener{journal, manager};
};

TEST_F(PropertyModel, SettingTheSameTextRunsNothing) {
  PropertyHolder holder(&manager, "menu/main");
  holder.value("caption", "Play", Updater("updater"));
  journal.entries.clear();
  // Creating the property marked the manager modified. Saving clears that, so the flag checked
  // below can come from set_value alone.
  ASSERT_TRUE(manager.save());
  holder.node()->property("caption")->set_value("Play");
  EXPECT_TRUE(journal.entries.empty());
  EXPECT_FALSE(manager.is_modified());
}

TEST_F(PropertyModel, ADifferentTextRunsUpdatersThenListenersThenMarksModified) {
  PropertyHolder first(&manager, "menu/main");
  PropertyHolder second(&manager, "menu/main");
  EXPECT_EQ(first.node(), second.node());
  first.value("caption", "Play", Updater("a"));
  // The property exists by now, so the default text is not used, but the updater is still
  // registered.
  second.value("caption", "ignored", Updater("b"));
  ASSERT_TRUE(manager.save());
  journal.entries.clear();
  // The save above has already written once.
  manager.writes = 0;

  first.node()->property("caption")->set_value("Go");
  ASSERT_EQ(journal.entries.size(), 3u);
  // Holders come in no fixed order; both updaters run before the listener,
  // which still sees the manager unmodified.
  std::sort(journal.entries.begin(), journal.entries.begin() + 2);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"a Go", "b Go", "listener Go clean"}));
  EXPECT_TRUE(manager.is_modified());

  EXPECT_TRUE(manager.save());
  // The first save cleared the flag, so this one succeeds without writing.
  EXPECT_TRUE(manager.save());
  EXPECT_EQ(manager.writes, 1);
}

TEST_F(PropertyModel, AnUpdaterRunsOnceWhenRegisteredAndOnceMorePerRegistration) {
  PropertyHolder holder(&manager, "menu/main");
  holder.value("caption", "Play", Updater("u"));
  holder.value("caption", "Play", Updater("u"));
  // One entry per registration. The listener has none, because creating a property is not reported
  // as a change.
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"u Play", "u Play"}));
  journal.entries.clear();
  holder.node()->property("caption")->set_value("Go");
  // Both registrations are kept, so a change runs the updater twice. The listener sees "modified"
  // because the new property was not saved.
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"u Go", "u Go", "listener Go modified"}));
}

TEST_F(PropertyModel, SaveClearsTheFlagAndWritesOnlyWithAFileNameAndChanges) {
  CountingManager unnamed;
  // This manager has loaded nothing and so has no file name: the flag is cleared although nothing
  // is written.
  unnamed.set_modified();
  EXPECT_TRUE(unnamed.save());
  EXPECT_FALSE(unnamed.is_modified());
  EXPECT_EQ(unnamed.writes, 0);

  // Here the file name is set but nothing has changed.
  EXPECT_TRUE(manager.save());
  EXPECT_EQ(manager.writes, 0);
}

TEST_F(PropertyModel, AFailedWriteLeavesTheManagerModified) {
  manager.create_properties("a");
  manager.fail = true;
  EXPECT_FALSE(manager.save());
  EXPECT_TRUE(manager.is_modified());
  manager.fail = false;
  EXPECT_TRUE(manager.save());
  // The failed attempt and the repeated one; the flag left set by the failure is what made the
  // second save write.
  EXPECT_EQ(manager.writes, 2);
}

TEST_F(PropertyModel, RemovingANodeUnbindsItsHolders) {
  PropertyHolder holder(&manager, "menu/main");
  holder.value("caption", "Play", Updater("u"));
  manager.remove_properties("menu/main");
  EXPECT_EQ(journal.entries.back(), "removed menu/main");
  EXPECT_EQ(holder.node(), nullptr);
  EXPECT_EQ(holder.path(), "");
  EXPECT_EQ(holder.get<int>("count", 7), 7);
  // The default is returned without making the node again, as the last check shows.
  EXPECT_EQ(holder.value("caption", "default"), "default");
  EXPECT_EQ(manager.find_properties("menu/main"), nullptr);
}

TEST_F(PropertyModel, LoadReplacesTheTreeAndLeavesItUnmodified) {
  // Gives the load both a node to drop and a modified flag to clear.
  manager.create_properties("a");
  manager.load("other.xml");
  EXPECT_TRUE(manager.nodes().empty());
  EXPECT_FALSE(manager.is_modified());
  EXPECT_EQ(manager.file_name(), "other.xml");
}

TEST_F(PropertyModel, PropertiesKeepTheirOrderAndAReplacedOneLeavesIt) {
  Properties* node = manager.create_properties("n");
  for (const char* name : {"b", "a", "c"}) node->add_property(PropertyPtr(new Property(name, "1")));
  // The new "a" goes to the end instead of taking the old one's place between "b" and "c".
  node->add_property(PropertyPtr(new Property("a", "2")));
  std::string order;
  for (const Property* p : node->properties()) order += p->name() + p->value();
  EXPECT_EQ(order, "b1c1a2");

  node->remove_property("c");
  // An unknown name is ignored.
  node->remove_property("missing");
  EXPECT_EQ(node->properties().size(), 2u);
  EXPECT_EQ(node->property("c"), nullptr);
}

TEST_F(PropertyModel, RemovingAPropertyDropsItsUpdaters) {
  PropertyHolder holder(&manager, "n");
  holder.value("x", "1", Updater("u"));
  EXPECT_EQ(holder.node()->updater_count("x"), 1u);
  holder.node()->remove_property("x");
  // Counting by name works for a property that is gone, and its updaters went with it.
  EXPECT_EQ(holder.node()->updater_count("x"), 0u);
}

TEST_F(PropertyModel, AHolderTakesItsUpdatersAlongWhenItDies) {
  PropertyHolder keeper(&manager, "n");
  keeper.value("x", "1", Updater("keeper"));
  {
    PropertyHolder passing(&manager, "n");
    passing.value("x", "1", Updater("passing"));
    EXPECT_EQ(keeper.node()->updater_count("x"), 2u);
    EXPECT_EQ(manager.holders().size(), 2u);
  }
  // The inner holder has died at the end of its block, taking its own updater and its registration
  // with the manager, while the other holder's updater stays.
  EXPECT_EQ(keeper.node()->updater_count("x"), 1u);
  EXPECT_EQ(manager.holders().size(), 1u);
}

TEST_F(PropertyModel, AddingANodeTakesItFromItsFormerManager) {
  CountingManager other;
  Properties* node = other.create_properties("n");
  PropertiesPtr shared;
  // create_properties gives a plain pointer but add_properties takes the shared one, so it is
  // fetched from the map, which holds just this node.
  for (const auto& [path, held] : other.nodes()) shared = held;
  manager.add_properties(shared);
  EXPECT_EQ(other.find_properties("n"), nullptr);
  // The same node object has moved, not a copy, so pointers to it stay valid.
  EXPECT_EQ(manager.find_properties("n"), node);
  EXPECT_EQ(node->manager(), &manager);
}

TEST_F(PropertyModel, TransientFlagMarksTheManagerModified) {
  PropertyHolder holder(&manager, "n");
  Property* property = holder.property("multi_instances", "1");
  // Clears the flag raised by creating the property, so that the transient flag alone must raise
  // it again.
  ASSERT_TRUE(manager.save());
  property->set_transient(true);
  EXPECT_TRUE(property->is_transient());
  EXPECT_TRUE(manager.is_modified());
}

}  // namespace
}  // namespace nurax::properties
