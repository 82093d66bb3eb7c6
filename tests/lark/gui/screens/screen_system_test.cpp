/*
 * Checks the stack of screens by comparing the exact order of hook calls. The screens and the
 * system write their tokens into one shared log, so a test reads both sides as a single line of
 * text. Requests to show or close are queued and logged at once, but take effect in calculate,
 * which applies them, settles the focus and then calculates the shown screens. Locking and
 * resetting act immediately, without waiting for that step.
 */
#include "lark/gui/screens/screen_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "lark/gui/screens/screen.h"

namespace nurax::screens {
namespace {

// Every hook of the screens and of the system, in one line of tokens.
class Log {
 public:
  // The space goes between tokens and not after them, so the text can be compared with an expected
  // line as a whole.
  void add(const std::string& token) { text_ += (text_.empty() ? "" : " ") + token; }
  // Empties the log while handing it out, so the next comparison sees only what came later.
  std::string take() { return std::exchange(text_, {}); }

 private:
  std::string text_;
};

class LoggingScreen : public Screen {
 public:
  LoggingScreen(std::string name, Log& log) : name(std::move(name)), log_(log) {}

  void start() override { log_.add(name + ".start"); }
  void on_pushed() override { log_.add(name + ".pushed"); }
  void on_popped() override { log_.add(name + ".popped"); }
  void on_show() override { log_.add(name + ".show"); }
  void on_hide() override { log_.add(name + ".hide"); }
  void on_focus() override { log_.add(name + ".focus"); }
  void on_unfocus() override { log_.add(name + ".unfocus"); }
  void calculate() override {
    log_.add(name + ".calc");
    // Runs in the middle of the system's step, which lets a test queue a request from inside
    // calculate.
    if (on_calculate) on_calculate();
  }

  const std::string name;
  std::function<void()> on_calculate;

 private:
  Log& log_;
};

std::string name_of(const std::shared_ptr<Screen>& screen) {
  // The cast needs every screen given to a LoggingSystem to be a LoggingScreen; the one test with
  // a plain Screen uses a plain ScreenSystem.
  return screen ? static_cast<const LoggingScreen&>(*screen).name : "-";
}

class LoggingSystem : public ScreenSystem {
 public:
  explicit LoggingSystem(Log& log) : log_(log) {}

  // Answer of can_change: false keeps queued requests from being applied while the shown screens
  // are still calculated.
  bool changes_allowed = true;

 protected:
  void on_show_requested(const std::shared_ptr<Screen>& s) override { log_.add("show?" + name_of(s)); }
  void on_show_modal_requested(const std::shared_ptr<Screen>& s) override { log_.add("modal?" + name_of(s)); }
  void on_close_requested() override { log_.add("close?"); }
  void on_changes_applied() override { log_.add("applied"); }
  void on_screen_shown(const std::shared_ptr<Screen>& s) override { log_.add("shown:" + name_of(s)); }
  void on_modal_shown(const std::shared_ptr<Screen>& s) override { log_.add("modal:" + name_of(s)); }
  // The closing screen is still on top.
  void on_screen_closed() override { log_.add("closed:" + name_of(top())); }
  void on_calculated() override { log_.add("calculated"); }
  bool can_change() override { return changes_allowed; }
  void on_reset() override { log_.add("reset"); }

 private:
  Log& log_;
};

// A system with the screens A, B, C and M, each new.
struct World {
  std::shared_ptr<LoggingScreen> make(const std::string& name) { return std::make_shared<LoggingScreen>(name, log); }
  // One show per step (show modal for all but the first when asked); the log
  // is dropped.
  void stack_up(std::initializer_list<std::shared_ptr<LoggingScreen>> screens, bool modal_above_first = false) {
    bool first = true;
    for (const auto& screen : screens) {
      // The first screen is always shown non-modal, so stack_up({A, M}, true) gives the base A
      // with the modal M above it.
      if (modal_above_first && !first) {
        system.show_modal(screen);
      } else {
        system.show(screen);
      }
      first = false;
      system.calculate();
    }
    log.take();
  }

  // Declared first because the system and the screens hold references to it: members are built in
  // this order and destroyed in reverse, so the log outlives them.
  Log log;
  LoggingSystem system{log};
  std::shared_ptr<LoggingScreen> a = make("A");
  std::shared_ptr<LoggingScreen> b = make("B");
  std::shared_ptr<LoggingScreen> c = make("C");
  std::shared_ptr<LoggingScreen> m = make("M");
};

TEST(ScreenStackTest, ShowOverNonModalHidesItAndBringsTheNewScreenUp) {
  World w;
  w.stack_up({w.a});
  w.system.show(w.b);
  EXPECT_EQ(w.log.take(), "show?B");
  // The show is only queued so far. B is already linked to the system, but A keeps the top until
  // calculate.
  EXPECT_EQ(w.system.top(), w.a);
  EXPECT_FALSE(w.system.idle());
  EXPECT_TRUE(w.b->has_system());
  EXPECT_FALSE(w.b->is_top());
  w.system.calculate();
  // The old top loses focus and visibility before the new screen is pushed, and the focus comes
  // last, once B is started and shown.
  EXPECT_EQ(w.log.take(), "A.unfocus A.hide shown:B B.pushed B.start B.show B.focus applied B.calc calculated");
  // Hiding does not undo the start, so A can come back later without a second one.
  EXPECT_TRUE(w.a->is_started());
  EXPECT_FALSE(w.a->is_shown());
  EXPECT_TRUE(w.b->is_top() && w.b->is_focused() && w.b->is_shown());
  EXPECT_EQ(w.system.stack(), (ScreenSystem::Stack{w.a, w.b}));
}

// Scripted sequences: `before` is applied and its log dropped, then `then`
// and one calculate give the log.
struct Script {
  const char* name;
  std::function<void(World&)> before;
  std::function<void(World&)> then;
  const char* log;
};

TEST(ScreenStackTest, ScriptedSequencesGiveTheHookOrder) {
  const Script scripts[] = {
      {"close of the top",
       [](World& w) {
         w.stack_up({w.a, w.b});
       },
       [](World& w) { w.system.close_top(); },
       "close? B.unfocus B.hide B.popped closed:B A.show A.focus applied A.calc calculated"},
      {"show modal keeps the screen below shown", [](World& w) { w.stack_up({w.a}); },
       [](World& w) { w.system.show_modal(w.m); },
       "modal?M A.unfocus modal:M M.pushed M.start M.show M.focus applied A.calc M.calc calculated"},
      {"closing a modal focuses without showing",
       [](World& w) {
         w.stack_up({w.a, w.m}, true);
       },
       [](World& w) { w.system.close_top(); },
       "close? M.unfocus M.hide M.popped closed:M A.focus applied A.calc calculated"},
      {"show over a modal chain hides down to the first non-modal",
       [](World& w) {
         w.stack_up({w.a, w.m}, true);
       },
       [](World& w) { w.system.show(w.b); },
       "show?B M.unfocus M.hide A.hide shown:B B.pushed B.start B.show B.focus applied B.calc calculated"},
      {"closing over a modal chain shows it again without start",
       [](World& w) {
         // B hides the whole chain of M and A. Closing B shows them again from the top down to the
         // first non-modal screen, M and then A, and only M, the new top, gets the focus.
         w.stack_up({w.a, w.m}, true);
         w.system.show(w.b);
         w.system.calculate();
       },
       [](World& w) { w.system.close_top(); },
       "close? B.unfocus B.hide B.popped closed:B M.show A.show M.focus applied A.calc M.calc calculated"},
      {"a close for a screen not on top is dropped",
       [](World& w) {
         // A is shown below the modal M but is not the top, so its close changes nothing, though
         // the step still counts as applied.
         w.stack_up({w.a, w.m}, true);
       },
       [](World& w) { w.system.close(w.a.get()); }, "close? applied A.calc M.calc calculated"},
      {"repeated close of the top closes that many",
       [](World& w) {
         w.stack_up({w.a, w.b, w.c});
       },
       [](World& w) {
         // Both closes are applied in one step. B is never shown in between, and as it was hidden
         // already it logs neither unfocus nor hide, just its pop. Only the final top, A, comes
         // up.
         w.system.close_top();
         w.system.close_top();
       },
       "close? close? C.unfocus C.hide C.popped closed:C B.popped closed:B A.show A.focus applied A.calc "
       "calculated"},
      {"showing again moves to the top without a second start",
       [](World& w) {
         // The stack goes from A, B to B, A. A is pushed and shown anew, but has been started
         // before.
         w.stack_up({w.a, w.b});
       },
       [](World& w) { w.system.show(w.a); },
       "show?A B.unfocus B.hide shown:A A.pushed A.show A.focus applied A.calc calculated"},
      {"a screen's own close",
       [](World& w) {
         // A close through the screen ends up in the same queue and gives the same log as
         // close_top.
         w.stack_up({w.a, w.b});
       },
       [](World& w) { w.b->close(); },
       "close? B.unfocus B.hide B.popped closed:B A.show A.focus applied A.calc calculated"},
      {"a show queued by a calculate takes effect in the same step",
       [](World& w) {
         w.stack_up({w.a});
         // The request arrives while the shown screens are being calculated, and a second pass
         // follows at once. In it only M is calculated, since A has had its turn in this step.
         w.a->on_calculate = [&w] {
           w.system.show_modal(w.m);
           // Comes last in the hook, because the assignment destroys the closure that is running,
           // together with its captured reference.
           w.a->on_calculate = nullptr;
         };
       },
       [](World&) {},
       "A.calc modal?M calculated A.unfocus modal:M M.pushed M.start M.show M.focus applied M.calc calculated"},
      {"with changes held back the shown screens are still calculated",
       [](World& w) {
         w.stack_up({w.a});
         // The request itself is still logged, but B gets no token and "applied" is missing, as
         // the commands are not carried out in this step.
         w.system.changes_allowed = false;
       },
       [](World& w) { w.system.show(w.b); }, "show?B A.calc calculated"},
      {"empty stack", [](World&) {}, [](World&) {}, "calculated"},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    // A new world for each script, because a screen is started only once and a started one would
    // log differently.
    World w;
    script.before(w);
    w.log.take();
    script.then(w);
    w.system.calculate();
    EXPECT_EQ(w.log.take(), script.log);
  }
}

TEST(ScreenStackTest, ShownTwiceTheStackHoldsTheScreenOnce) {
  World w;
  w.stack_up({w.a, w.b, w.a});
  EXPECT_EQ(w.system.stack(), (ScreenSystem::Stack{w.b, w.a}));
  // Queued shows push in the simulation without removing the earlier entry.
  w.system.show(w.b);
  w.system.close_top();
  w.system.show_modal(w.m);
  // The simulation goes from B, A to B, A, B; the close takes the last B off again and M goes on
  // top. Had the show removed the earlier B, only A and M would be left.
  EXPECT_EQ(w.system.stack_after_commands(), (ScreenSystem::Stack{w.b, w.a, w.m}));
}

TEST(ScreenStackTest, TopChangesOnlyWhenADifferentNonModalScreenComesUp) {
  World w;
  w.stack_up({w.a, w.m}, true);
  EXPECT_FALSE(w.system.top_changes());
  w.system.show_modal(w.b);
  w.system.close_top();  // the placeholder of B
  w.system.close_top();  // M, modal
  // What remains is A, the same non-modal screen that lay under M, so the comings and goings of
  // modal screens do not count.
  EXPECT_FALSE(w.system.top_changes());
  w.system.close_top();  // A
  // With A gone as well the simulated stack is empty, which counts as a change.
  EXPECT_TRUE(w.system.top_changes());
  w.system.reset();
  w.system.show(w.c);
  EXPECT_TRUE(w.system.top_changes());
}

TEST(ScreenStackTest, LockWithholdsOnlyTheFocus) {
  World w;
  w.stack_up({w.a});
  // The focus is taken at once, without waiting for calculate, while the stack goes on changing: B
  // is pushed, started and shown below, with just its focus token left out.
  w.system.lock();
  EXPECT_EQ(w.log.take(), "A.unfocus");
  w.system.show(w.b);
  w.system.calculate();
  EXPECT_EQ(w.log.take(), "show?B A.hide shown:B B.pushed B.start B.show applied B.calc calculated");
  EXPECT_FALSE(w.b->is_focused());
  // The focus goes to the screen that is on top now, B, and not back to A, which had it when the
  // lock began.
  w.system.unlock();
  EXPECT_EQ(w.log.take(), "B.focus");
  EXPECT_FALSE(w.system.locked());
}

TEST(ScreenStackTest, ResetDropsEverythingWithoutScreenHooks) {
  World w;
  w.stack_up({w.a, w.b, w.m}, true);
  w.system.show(w.c);
  w.log.take();
  // None of the screens gets unfocus, hide or popped, so work done in those hooks does not happen
  // on a reset. C, which was only queued, loses its link too.
  w.system.reset();
  EXPECT_EQ(w.log.take(), "reset");
  EXPECT_TRUE(w.system.empty());
  EXPECT_TRUE(w.system.idle());
  EXPECT_FALSE(w.a->has_system());
  EXPECT_FALSE(w.c->has_system());
  w.system.calculate();
  EXPECT_EQ(w.log.take(), "calculated");
}

TEST(ScreenStackTest, AShowWithoutScreenIsRefused) {
  World w;
  // Refused before the request hook, which is why the log stays empty and nothing is queued.
  w.system.show(nullptr);
  w.system.show_modal(nullptr);
  EXPECT_TRUE(w.system.idle());
  EXPECT_EQ(w.log.take(), "");
}

TEST(ScreenStackTest, ScreensOutlivingTheSystemLoseTheirLink) {
  auto kept = std::make_shared<Screen>();
  {
    // The inner scope ends the system while the screen lives on. Its destructor has to clear the
    // link, or the close below would reach a destroyed system.
    ScreenSystem system;
    system.show(kept);
    system.calculate();
    EXPECT_TRUE(kept->is_top());
  }
  EXPECT_FALSE(kept->has_system());
  EXPECT_FALSE(kept->is_top());
  kept->close();  // nowhere to queue it
}

}  // namespace
}  // namespace nurax::screens
