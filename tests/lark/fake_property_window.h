// A property window that records what the program tells it and keeps a
// selection of its own, attached to the process's bridge for one test.
#pragma once

#include <string>
#include <vector>

#include "config/properties.h"
#include "lark/property_manager_selecter.h"
#include "lark/property_wnd.h"
#include "lark/property_wnd_interface.h"

namespace nurax::lark::test {

class FakePropertyWindow : public prop_wnd::PropertyWndInterface {
 public:
  FakePropertyWindow() {
    // Set before attaching, because interface_function takes no argument and can find the window
    // only through current(). A second window alive at the same time would replace this one there.
    current() = this;
    PropertyWnd::instance().attach(&interface_function);
  }
  ~FakePropertyWindow() override {
    // The bridge goes first, while current() still leads to a live window; the pointer is cleared
    // only afterwards.
    PropertyWnd::destroy_instance();
    current() = nullptr;
  }
  // current() holds this object's address, so a copy would be a window the bridge never reaches.
  FakePropertyWindow(const FakePropertyWindow&) = delete;
  FakePropertyWindow& operator=(const FakePropertyWindow&) = delete;

  void set_callback(prop_wnd::PropertyWndCallback* given) override { callback = given; }
  void show_at(const prop_wnd::NodeList& nodes, std::int32_t x, std::int32_t y) override {
    calls.push_back("show_at " + paths(nodes) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  // Hands out the address of the member itself, so a caller that keeps the pointer sees later
  // changes to the selection. It is not null even when nothing is selected.
  const prop_wnd::NodeList* selection() override { return &selected; }
  void select(const prop_wnd::NodeList& nodes) override {
    calls.push_back("select " + paths(nodes));
    selected = nodes;
  }
  void add_to_selection(const prop_wnd::NodeList& nodes) override {
    calls.push_back("add " + paths(nodes));
    // Appends without looking for duplicates: a node added twice is listed twice.
    selected.insert(selected.end(), nodes.begin(), nodes.end());
  }
  void clear_selection() override {
    calls.push_back("clear");
    selected.clear();
  }
  void open() override { calls.push_back("open"); }
  void close() override { calls.push_back("close"); }
  void on_property_changed(properties::Property&) override { calls.push_back("changed"); }
  void on_properties_added(properties::Properties& node) override { calls.push_back("added " + node.path()); }
  void on_properties_removed(properties::Properties& node) override { calls.push_back("removed " + node.path()); }
  void on_holder_added(properties::PropertyHolder&) override { calls.push_back("holder added"); }
  void on_holder_removed(properties::PropertyHolder&) override { calls.push_back("holder removed"); }
  void add_manager(LarkPropertyManager&) override { calls.push_back("add manager"); }
  void remove_manager(LarkPropertyManager&) override { calls.push_back("remove manager"); }

  // The nodes' paths, each with the manager's role: "c:" common, "l:" language.
  static std::string paths(const prop_wnd::NodeList& nodes) {
    std::string text;
    for (const properties::Properties* node : nodes) {
      if (!text.empty()) text += ' ';
      // Any manager other than the common one counts as language. Two nodes give text such as
      // "c:gui l:gui/label", and an empty list gives an empty string.
      text += (node->manager() == common_property_manager() ? "c:" : "l:") + node->path();
    }
    return text;
  }

  // Swapping empties the log, so each take returns just the calls made since the previous one.
  std::vector<std::string> take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

  // Null until set_callback is called, and not owned: the window never deletes it.
  prop_wnd::PropertyWndCallback* callback = nullptr;
  prop_wnd::NodeList selected;
  std::vector<std::string> calls;

 private:
  static FakePropertyWindow*& current() {
    static FakePropertyWindow* window = nullptr;
    return window;
  }
  static prop_wnd::PropertyWndInterface* interface_function() { return current(); }
};

}  // namespace nurax::lark::test
