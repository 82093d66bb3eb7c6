// nurax::ob::gui::LoadingScreen: the start-up screen that loads the framework
// resource group "Common" a few records per frame behind a progress bar,
// then installs the game's cursors, closes itself and calls its callback.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/screen_bases.h"

namespace nurax::lark {
class ImagePushButton;
class ResourceManager;
class StaticImage;
}  // namespace nurax::lark

namespace nurax::ob::gui {

class LoadingScreen : public BasicScreen {
 public:
  static constexpr const char* group_name = "Common";

  // The flag is not used.
  static std::shared_ptr<LoadingScreen> create(ScreenSystem* system, const std::string& skin_key, int flag);
  LoadingScreen(ScreenSystem* system, const std::string& skin_key);
  ~LoadingScreen() override;

  // Called once loading has finished, after the screen queued its close.
  void set_callback(std::function<void()> callback);
  // The manager the group loads from; the application's when none is given.
  void set_resource_manager(lark::ResourceManager* manager) { resources_ = manager; }

  // Puts the application in loading mode, shows the wait cursor and starts
  // the group anew.
  void on_focus() override;
  // Leaves loading mode and gives the cursor back.
  void on_unfocus() override;
  // Loads within "loading_screen/@loading_tick" milliseconds (at least one
  // step) and sizes the bar; finishes once the group is through.
  void calculate() override;
  // Installs the game's cursors, queues closing the top screen, then calls
  // the callback. Also the continue button's click.
  void finish_loading();

  bool finished() const { return finished_; }
  bool loaded() const { return loaded_; }
  const lark::StaticImage& progress() const { return *progress_; }
  const lark::StaticImage& progress_background() const { return *progress_background_; }
  const lark::ImagePushButton& continue_button() const { return *continue_; }

 private:
  // One loading step; false once the group is through.
  bool load_step();

  std::function<void()> callback_;
  bool finished_ = false;
  std::unique_ptr<lark::StaticImage> progress_;
  std::unique_ptr<lark::StaticImage> progress_background_;
  bool loaded_ = false;
  std::unique_ptr<lark::ImagePushButton> continue_;
  lark::ResourceManager* resources_ = nullptr;
  // The manager reported the group through although records loaded before
  // left its count below the total.
  bool through_ = false;
};

}  // namespace nurax::ob::gui
