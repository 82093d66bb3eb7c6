// nurax::ob::gui::OptionsScreen: the modal screen of the five user
// settings. Volumes are heard while the sliders move; the switches and the
// stored values change only on "/ok", which is enabled while the choice
// differs from the values the screen opened with.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gui/screen_bases.h"
#include "gui/screens/options_model.h"

namespace nurax::lark {
class ImageCheckButton;
class ImageTextPushButton;
class Slidebar;
}  // namespace nurax::lark

namespace nurax::ob::gui {

class OptionsScreen : public BasicModalScreen {
 public:
  static constexpr const char* skin_key = "menu/options";

  enum class ButtonId : std::int32_t { ok = 0, cancel = 1 };
  using Callback = std::function<void(ButtonId)>;

  struct Settings {
    bool full_screen = false;
    bool acceleration_3d = false;
    bool custom_cursors = false;
    std::int32_t sound_volume = 0;
    std::int32_t music_volume = 0;
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  static std::shared_ptr<OptionsScreen> create(ScreenSystem* system);
  // Null devices: the application's, over the system.
  explicit OptionsScreen(ScreenSystem* system, std::shared_ptr<OptionsDevices> devices = {});
  ~OptionsScreen() override;

  // The receiver closes the screen, whatever the id.
  void set_callback(Callback callback);

  // Puts the model's values into the controls.
  void on_show() override;
  // Enables "/ok" after a change exactly while the choice differs from the
  // opening values.
  void calculate() override;
  // Escape: Cancel.
  void on_cancel() override;

  // OK applies the switches and stores the values; any id is then reported.
  void on_button(ButtonId id);
  void on_credits();
  void on_full_screen_changed(bool checked);
  void on_acceleration_changed(bool checked);
  void on_custom_cursors_changed(bool checked);
  void on_music_changed(int percent);
  // Plays the measuring sound unless the thumb is being dragged.
  void on_sound_changed(int percent);

  const OptionsModel& model() const { return model_; }
  const Settings& chosen() const { return chosen_; }
  lark::ImageTextPushButton& ok_button() const { return *ok_; }
  lark::ImageTextPushButton& cancel_button() const { return *cancel_; }
  lark::ImageTextPushButton& credits_button() const { return *credits_; }
  lark::Slidebar& music_slider() const { return *music_; }
  lark::Slidebar& sound_slider() const { return *sound_; }
  lark::ImageCheckButton& full_screen_box() const { return *full_screen_; }
  lark::ImageCheckButton& acceleration_box() const { return *acceleration_; }
  lark::ImageCheckButton& custom_cursors_box() const { return *custom_cursors_; }

 private:
  OptionsModel model_;
  Callback callback_;
  std::unique_ptr<lark::ImageTextPushButton> ok_;
  std::unique_ptr<lark::ImageTextPushButton> cancel_;
  std::unique_ptr<lark::ImageTextPushButton> credits_;
  std::unique_ptr<lark::Slidebar> music_;
  std::unique_ptr<lark::Slidebar> sound_;
  std::unique_ptr<lark::ImageCheckButton> full_screen_;
  std::unique_ptr<lark::ImageCheckButton> acceleration_;
  std::unique_ptr<lark::ImageCheckButton> custom_cursors_;
  // Held per screen: two screens open at once keep their own.
  Settings initial_;
  Settings chosen_;
  bool changed_ = false;
};

}  // namespace nurax::ob::gui
