/*
 * Keeps a stack of screens whose changes are queued by show, show_modal and close and applied in
 * batches by calculate. After each batch the visible screens, from the top down to the first
 * non-modal one, are started and shown and the top gets the focus; then the shown screens are
 * calculated. Queueing lets a hook ask for changes while the stack is being walked. The stack owns
 * its screens by shared pointer and each screen points back plainly, so that link is cleared when
 * a screen is closed or dropped.
 */
#include "lark/gui/screens/screen_system.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "foundation/profile/profile.h"
#include "lark/gui/screens/screen_impl.h"
#include "lark/lark_log.h"

namespace nurax::screens {

struct ScreenSystem::Impl {
  explicit Impl(ScreenSystem& owner) : owner(owner) {}
  ~Impl() { lark::screen_system_log.message() << "screens::~ScreenSystem_Impl_"; }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  static Screen::Impl& state(Screen& screen) { return *screen.impl_; }
  // A command without a screen would fail only when applied, far from its caller.
  static void refuse_null(const char* command) {
    default_error_log.message() << "screens::ScreenSystem::" << command << ": no screen given";
  }

  // As in the three methods below, the flag changes before the hook runs, so the hook sees the new
  // state and a repeated call does not fire it twice.
  void unfocus(Screen& screen) {
    if (!state(screen).focused) return;
    state(screen).focused = false;
    screen.on_unfocus();
  }
  void focus(Screen& screen) {
    if (state(screen).focused) return;
    state(screen).focused = true;
    screen.on_focus();
  }
  void hide(Screen& screen) {
    if (!state(screen).shown) return;
    state(screen).shown = false;
    screen.on_hide();
  }
  void show(Screen& screen) {
    if (state(screen).shown) return;
    state(screen).shown = true;
    screen.on_show();
  }
  void start(Screen& screen) {
    // Nothing here clears the flag, so a screen closed and shown again is not started a second
    // time.
    if (state(screen).started) return;
    state(screen).started = true;
    screen.start();
  }

  // A screen is in the stack at most once.
  void push(const std::shared_ptr<Screen>& screen) {
    // Showing a screen that is already in the stack moves it to the top: A, B with A shown again
    // becomes B, A.
    std::erase(stack, screen);
    state(*screen).system = &owner;
    stack.push_back(screen);
  }

  void apply_show(const std::shared_ptr<Screen>& screen) {
    // Everything down to and including the first non-modal screen goes.
    const Stack below = stack;
    // Walks a copy because a hook may reset the stack. With A below a modal B, showing C hides B,
    // then A, and stops there; both stay in the stack under C.
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
      unfocus(**it);
      hide(**it);
      if (!state(**it).modal) break;
    }
    push(screen);
    owner.on_screen_shown(screen);
    screen->on_pushed();
  }

  void apply_show_modal(const std::shared_ptr<Screen>& screen) {
    // The screen below loses only the focus and stays shown, which is what makes the new one
    // modal.
    if (!stack.empty()) unfocus(*stack.back());
    std::erase(stack, screen);
    state(*screen).system = &owner;
    state(*screen).modal = true;
    stack.push_back(screen);
    owner.on_modal_shown(screen);
    screen->on_pushed();
  }

  void apply_close(const Screen* key) {
    // A null key closes whatever is on top; a key that is no longer the top when the command is
    // applied does nothing.
    if (stack.empty() || (key != nullptr && key != stack.back().get())) return;
    const std::shared_ptr<Screen> closing = stack.back();
    unfocus(*closing);
    hide(*closing);
    closing->on_popped();
    // Cleared after on_popped, so that hook can still reach the system, while the screen itself
    // stays in the stack until on_screen_closed has returned.
    state(*closing).system = nullptr;
    owner.on_screen_closed();
    // The hook may have reset the stack.
    if (!stack.empty() && stack.back() == closing) stack.pop_back();
  }

  void apply(const ScreenCommand& command) {
    switch (command.kind) {
      case ScreenCommand::show:
        apply_show(command.screen);
        break;
      case ScreenCommand::show_modal:
        apply_show_modal(command.screen);
        break;
      case ScreenCommand::close:
        apply_close(command.key);
        break;
    }
  }

  // Starts, then shows, the visible screens and focuses the top one; a
  // command queued by a hook ends the pass, the next batch refreshes again.
  void refresh() {
    const Stack current = stack;
    // All visible screens are started before the first is shown: for a modal M over A the order is
    // start M, start A, show M, show A, focus M.
    for (auto it = current.rbegin(); it != current.rend(); ++it) {
      start(**it);
      if (!commands.empty()) return;
      if (!state(**it).modal) break;
    }
    for (auto it = current.rbegin(); it != current.rend(); ++it) {
      show(**it);
      if (!commands.empty()) return;
      if (!state(**it).modal) break;
    }
    // Reads the live stack, not the copy, since a hook may have reset it.
    if (!locked && !stack.empty()) focus(*stack.back());
  }

  void apply_commands() {
    if (commands.empty() || !owner.can_change()) return;
    while (!commands.empty() && owner.can_change()) {
      // The batch is taken out first, so commands queued by hooks land in an empty queue and form
      // the next round.
      const std::vector<ScreenCommand> batch = std::move(commands);
      commands.clear();
      for (const ScreenCommand& command : batch) apply(command);
      refresh();
    }
    owner.on_changes_applied();
  }

  // Screens dropped without hooks must not point back at a system that may go.
  void drop_everything() {
    Stack dropped = std::move(stack);
    stack.clear();
    for (ScreenCommand& command : commands) {
      // Queued screens already carry the link, set when they were requested, so they need clearing
      // as well.
      if (command.screen) dropped.push_back(std::move(command.screen));
    }
    commands.clear();
    for (const auto& screen : dropped) {
      if (state(*screen).system == &owner) state(*screen).system = nullptr;
    }
  }

  ScreenSystem& owner;
  Stack stack;
  std::vector<ScreenCommand> commands;
  bool locked = false;
};

ScreenSystem::ScreenSystem() : impl_(std::make_unique<Impl>(*this)) {}

ScreenSystem::~ScreenSystem() { impl_->drop_everything(); }

void ScreenSystem::show(const std::shared_ptr<Screen>& screen) {
  if (!screen) return Impl::refuse_null("show");
  // Linked at once, not when applied, so the screen can call close() while its show is still
  // waiting in the queue.
  Impl::state(*screen).system = this;
  on_show_requested(screen);
  impl_->commands.push_back({ScreenCommand::show, screen.get(), screen});
}

void ScreenSystem::show_modal(const std::shared_ptr<Screen>& screen) {
  if (!screen) return Impl::refuse_null("show_modal");
  Impl::state(*screen).system = this;
  on_show_modal_requested(screen);
  impl_->commands.push_back({ScreenCommand::show_modal, screen.get(), screen});
}

void ScreenSystem::close(Screen* screen) {
  on_close_requested();
  impl_->commands.push_back({ScreenCommand::close, screen, nullptr});
}

std::shared_ptr<Screen> ScreenSystem::top() const { return impl_->stack.empty() ? nullptr : impl_->stack.back(); }

const ScreenSystem::Stack& ScreenSystem::stack() const { return impl_->stack; }

bool ScreenSystem::empty() const { return impl_->stack.empty(); }

bool ScreenSystem::idle() const { return impl_->commands.empty(); }

ScreenSystem::Stack ScreenSystem::stack_after_commands() const {
  Stack result = impl_->stack;
  for (const ScreenCommand& command : impl_->commands) {
    if (command.kind == ScreenCommand::close) {
      if (!result.empty()) result.pop_back();
    } else {
      result.push_back(command.screen);
    }
  }
  return result;
}

bool ScreenSystem::top_changes() const {
  Stack copy = impl_->stack;
  for (const ScreenCommand& command : impl_->commands) {
    switch (command.kind) {
      case ScreenCommand::show:
        return true;
      case ScreenCommand::show_modal:
        // A null entry stands for a queued modal screen, whose own modal flag may not be set yet.
        // A queued show_modal followed by a close therefore cancels out and answers false, while a
        // close that reaches a non-modal screen answers true.
        copy.push_back(nullptr);
        break;
      case ScreenCommand::close:
        if (copy.empty()) break;
        if (copy.back() && !copy.back()->is_modal()) return true;
        copy.pop_back();
        break;
    }
  }
  return false;
}

// Commands are still applied while locked; only refresh withholds the focus, and unlock gives it
// to whichever screen is on top by then.
void ScreenSystem::lock() {
  impl_->locked = true;
  if (!impl_->stack.empty()) impl_->unfocus(*impl_->stack.back());
}

void ScreenSystem::unlock() {
  impl_->locked = false;
  if (!impl_->stack.empty()) impl_->focus(*impl_->stack.back());
}

bool ScreenSystem::locked() const { return impl_->locked; }

void ScreenSystem::reset() {
  impl_->drop_everything();
  on_reset();
}

void ScreenSystem::calculate() {
  ProfileScope scope("screens::ScreenSystem::calculate()");
  // Held so that no address is reused within the step.
  Stack calculated;
  do {
    impl_->apply_commands();
    // The queue can be non-empty here when changes are not allowed, so the loop below watches for
    // a change in its length instead of for emptiness.
    const std::size_t queued = impl_->commands.size();
    const Stack current = impl_->stack;
    for (const auto& screen : current) {
      // A further round in the same step skips screens already calculated, so each runs at most
      // once per step.
      if (Impl::state(*screen).shown && std::find(calculated.begin(), calculated.end(), screen) == calculated.end()) {
        screen->calculate();
        calculated.push_back(screen);
      }
      // The rest of the stack waits for the next round, after the new commands are applied; if
      // changes are not allowed, there is no such round in this step.
      if (impl_->commands.size() != queued) break;
    }
    on_calculated();
  } while (!impl_->commands.empty() && can_change());
}

}  // namespace nurax::screens
