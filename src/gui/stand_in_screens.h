// The stand-in screen system and its two screens, in place of the game's
// screen system and session controller until they are built.
#pragma once

#include <functional>
#include <memory>

#include "core/session.h"
#include "gui/app_screens.h"
#include "lark/gui/screens/screen.h"

namespace nurax::ob::gui {

// Empty: shows nothing, answers no input.
class StandInLoadingScreen : public screens::Screen {};

// Closes itself and then calls its callback when accepted.
class StandInCloseConfirmation : public screens::Screen {
 public:
  explicit StandInCloseConfirmation(std::function<void()> confirmed) : confirmed_(std::move(confirmed)) {}
  void accept();

 private:
  std::function<void()> confirmed_;
};

class StandInScreens : public AppScreens {
 public:
  StandInScreens(Lark::WidgetManager* widgets, std::unique_ptr<core::SingleSession> session);
  ~StandInScreens() override;

  bool is_started() const override { return started_; }
  void set_inactive(bool inactive) override { inactive_ = inactive; }
  bool is_active() const override { return !inactive_; }
  core::Session* session() const override { return session_.get(); }
  bool is_loading_screen(const screens::Screen& screen) const override;
  bool is_close_confirmation(const screens::Screen& screen) const override;
  std::shared_ptr<screens::Screen> make_close_confirmation(std::function<void()> confirmed) override;

 protected:
  // The adapter's step, then the start on the first pass.
  void on_calculated() override;

 private:
  std::unique_ptr<core::SingleSession> session_;
  bool started_ = false;
  bool inactive_ = false;
};

}  // namespace nurax::ob::gui
