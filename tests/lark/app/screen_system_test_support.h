// A control that logs the events it receives, and a fixture with an
// application object, its widget manager and a screen system over them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/lark_app_base.h"
#include "framework/widget/widget_manager.h"
#include "lark/app/lark_input_processor.h"
#include "lark/app/screen_system.h"
#include "lark/gui/control.h"
#include "lark/gui/events/input_events.h"

namespace nurax::lark::test {

// The concrete class of an event, by its dynamic type.
std::string event_name(const events::Event& event);

// Logs "name:Event" (and "<handler" when one was recorded before it) for
// every event it is handed; wants and handles every event unless told not.
class LogControl : public Control {
 public:
  LogControl(std::string name, std::vector<std::string>& log) : name(std::move(name)), log_(log) {}

  std::string name;
  bool wants = true;
  bool handles = false;
  std::function<void(const events::Event&)> on_event;
  // Set: the tooltip is made afresh each time it is asked for.
  std::function<std::shared_ptr<Tooltip>()> make_tooltip;

  std::shared_ptr<Tooltip> tooltip() override { return make_tooltip ? make_tooltip() : Control::tooltip(); }

 protected:
  events::InterestFlag accepts_event(const events::Event&) override { return wants; }
  events::HandledFlag handle_event(const events::Event& event) override;

 private:
  std::vector<std::string>& log_;
};

class ScreenSystemTest : public ::testing::Test {
 protected:
  ScreenSystemTest();
  ~ScreenSystemTest() override;

  // A control at (x, y, width, height), a root widget unless a parent is given.
  LogControl& add(const std::string& name, int x, int y, int width, int height, Control* parent = nullptr);
  LarkInputProcessor& processor() { return *screens.input_processor(); }
  std::vector<std::string> take() { return std::exchange(log, {}); }

  Lark::LarkAppBase app;
  Lark::WidgetManager manager{&app};
  std::vector<std::string> log;
  std::vector<std::unique_ptr<LogControl>> controls;
  ScreenSystem screens{&manager};
};

}  // namespace nurax::lark::test
