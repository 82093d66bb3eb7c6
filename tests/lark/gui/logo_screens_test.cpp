#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "a3d/animation.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/resource/resource_image.h"
#include "framework/resource/resource_test_support.h"
#include "framework/widget/widget.h"
#include "lark/gui/default_logo_screen.h"
#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/logo_fader_object.h"
#include "lark/gui/logo_fader_screen.h"
#include "lark/gui/screens/screen_system.h"
#include "lark/resource/resource_a3d.h"
#include "resources/group.h"

namespace nurax::lark {
namespace {

// Records the opacity of every draw and the seconds of every update.
class RecordingLogo : public LogoFaderObject {
 public:
  explicit RecordingLogo(float phase_time = -1) : phase_time_(phase_time) {}

  void update(float seconds) override { updates.push_back(seconds); }
  void draw(Lark::Graphics*, float alpha) override { alphas.push_back(alpha); }
  float show_time() override { return phase_time_; }
  float fade_in_time() override { return phase_time_; }
  float fade_out_time() override { return phase_time_; }

  std::vector<float> updates;
  std::vector<float> alphas;

 private:
  float phase_time_;
};

// An application over the framework's resources (animations load when
// their file exists) with quarter-second update steps, in a folder of the
// test's own.
class LogoTest : public Lark::test::ResourceTest {
 protected:
  LogoTest() {
    mApp.mFrameTime = 250;
    A3dFunctions functions;
    functions.load = [](const std::string& path) -> std::shared_ptr<a3d::Animation> {
      return std::filesystem::exists(path) ? std::make_shared<a3d::Animation>() : nullptr;
    };
    mApp.Group().register_loader(ResourceA3d::type_name, std::make_shared<ResourceA3dLoader>(functions));
    mTarget.Create(64, 48);
  }

  // One update of the screen, then one frame.
  void Frame(LogoFaderScreen& screen) {
    screen.calculate();
    Lark::Graphics g(&mTarget);
    screen.draw(&g);
  }
  // The first child of the screen's root: the control that skips.
  static Control& Canceller(LogoFaderScreen& screen) {
    return *control_of_widget(screen.control().widget()->mWidgets.front());
  }
  // Whether the canceller took the event (it never counts it handled).
  static bool Offer(LogoFaderScreen& screen, const events::Event& event) {
    Control& canceller = Canceller(screen);
    if (!canceller.query_event(event)) return false;
    EXPECT_FALSE(canceller.deliver_event(event));
    return true;
  }

  Lark::test::ResourceApp mApp;
  Lark::MemoryImage mTarget;
  const Input mInput;
};

TEST_F(LogoTest, ALogoFadesInShowsAndFadesOut) {
  LogoFaderScreen screen;
  auto logo = std::make_shared<RecordingLogo>();
  screen.add_object(logo);
  int ends = 0;
  screen.set_on_end([&] { ++ends; });
  for (int i = 0; i < 24; ++i) Frame(screen);

  // Fade-in: 8 frames of 0.25 s over a 2 s fade, then 8 shown, then the
  // fade-out, whose last frame (opacity 0) draws nothing.
  ASSERT_EQ(logo->alphas.size(), 23u);
  EXPECT_FLOAT_EQ(logo->alphas[0], 0.125f);
  EXPECT_FLOAT_EQ(logo->alphas[5], 0.75f);  // 0.5 s of the fade-in left
  EXPECT_FLOAT_EQ(logo->alphas[7], 1.0f);
  EXPECT_EQ(std::vector<float>(logo->alphas.begin() + 8, logo->alphas.begin() + 16), std::vector<float>(8, 1.0f));
  EXPECT_FLOAT_EQ(logo->alphas[16], 0.875f);
  EXPECT_FLOAT_EQ(logo->alphas[21], 0.25f);  // 0.5 s of the fade-out left
  EXPECT_EQ(logo->updates, std::vector<float>(24, 0.25f));
  EXPECT_EQ(screen.logo_count(), 0u);
  EXPECT_EQ(screen.phase(), LogoFaderScreen::phase_idle);

  // The end runs once, however long the screen stays.
  EXPECT_EQ(ends, 1);
  Frame(screen);
  Frame(screen);
  EXPECT_EQ(ends, 1);
}

TEST_F(LogoTest, NoTimePassesWithoutADraw) {
  LogoFaderScreen screen;
  auto logo = std::make_shared<RecordingLogo>();
  screen.add_object(logo);
  // The first update counts: a draw is assumed before it.
  for (int i = 0; i < 3; ++i) screen.calculate();
  EXPECT_EQ(screen.phase(), LogoFaderScreen::phase_fade_in);
  EXPECT_FLOAT_EQ(screen.remaining(), 1.75f);
  EXPECT_EQ(logo->updates.size(), 1u);
  Lark::Graphics g(&mTarget);
  screen.draw(&g);
  screen.calculate();
  EXPECT_FLOAT_EQ(screen.remaining(), 1.5f);
}

TEST_F(LogoTest, ALogoWithoutPlayTimePassesInOneDraw) {
  LogoFaderScreen screen;
  screen.add_animation(boost::make_shared<a3d::Animation>());
  auto next = std::make_shared<RecordingLogo>();
  screen.add_object(next);
  Frame(screen);
  EXPECT_EQ(screen.logo_count(), 1u);
  EXPECT_EQ(screen.phase(), LogoFaderScreen::phase_fade_in);
  EXPECT_FLOAT_EQ(screen.remaining(), 2.0f);  // the next logo's fade-in, not begun
  EXPECT_TRUE(next->alphas.empty());
}

TEST_F(LogoTest, AnEmptyQueueClosesTheScreenAtItsFirstUpdate) {
  screens::ScreenSystem system;
  system.show(std::make_shared<LogoFaderScreen>());
  system.calculate();
  EXPECT_TRUE(system.empty());
  EXPECT_FALSE(mApp.mLoadingMode);
}

TEST_F(LogoTest, TheApplicationIsInLoadingModeWhileTheScreenIsInTheStack) {
  screens::ScreenSystem system;
  auto screen = std::make_shared<LogoFaderScreen>();
  screen->add_object(std::make_shared<RecordingLogo>());
  system.show(screen);
  system.calculate();
  EXPECT_EQ(system.top(), screen);
  EXPECT_TRUE(mApp.mLoadingMode);
  EXPECT_TRUE(Offer(*screen, SelectPressEvent(mInput)));  // skipped: the screen closes itself
  system.calculate();
  EXPECT_TRUE(system.empty());
  EXPECT_FALSE(mApp.mLoadingMode);
}

TEST_F(LogoTest, ALeftClickOrAKeySkipsTheWholeSequenceWhenAllowed) {
  LogoFaderScreen screen;
  int ends = 0;
  screen.set_on_end([&] { ++ends; });
  const auto fill = [&] {
    for (int i = 0; i < 3; ++i) screen.add_object(std::make_shared<RecordingLogo>());
  };
  fill();

  // Neither the right button, the wheel nor a move skips.
  EXPECT_FALSE(Offer(screen, ContextPressEvent(mInput)));
  EXPECT_FALSE(Offer(screen, WheelEvent(mInput, 1)));
  EXPECT_FALSE(Offer(screen, PositionEvent(mInput, 3, 4)));
  EXPECT_FALSE(Offer(screen, KeyReleaseEvent(mInput, 32)));

  screen.clear_skippable();
  EXPECT_TRUE(Offer(screen, SelectPressEvent(mInput)));
  EXPECT_EQ(screen.logo_count(), 3u);
  EXPECT_EQ(ends, 0);

  screen.set_skippable(true);
  EXPECT_TRUE(Offer(screen, SelectPressEvent(mInput)));
  EXPECT_EQ(screen.logo_count(), 0u);
  EXPECT_EQ(ends, 1);

  fill();
  EXPECT_TRUE(Offer(screen, KeyPressEvent(mInput, 32, 1)));
  EXPECT_EQ(screen.logo_count(), 0u);
  EXPECT_EQ(ends, 2);
}

TEST_F(LogoTest, AnImageFillsTheContentAreaCentredInTheWindow) {
  mApp.mFullWidth = 64;
  mApp.mFullHeight = 48;
  mApp.mWidth = 32;
  mApp.mHeight = 24;
  auto image = boost::make_shared<Lark::MemoryImage>();
  image->Create(2, 2);
  image->FillRect(Lark::Rect(0, 0, 2, 2), Lark::Color(255, 255, 255), 0);
  ImageLogoFaderObject logo(image);
  Lark::Graphics g(&mTarget);
  g.Translate(5, 5);  // not used: the image goes straight to the destination
  logo.draw(&g, 1.0f);
  // The blend may round white down by one.
  const auto lit = [&](int x, int y) { return (mTarget.GetBits()[y * 64 + x] & 0xFF) >= 0xF0; };
  EXPECT_TRUE(lit(16, 12));
  EXPECT_TRUE(lit(47, 35));
  EXPECT_FALSE(lit(15, 12));
  EXPECT_FALSE(lit(48, 35));
  EXPECT_FALSE(lit(16, 36));
}

TEST_F(LogoTest, AFlashLogoShowsOnlyItsFader) {
  mApp.mWidth = 64;
  mApp.mHeight = 48;
  FlashLogoFaderObject logo("logo.swf");
  const auto draw_over_white = [&](float alpha) {
    mTarget.FillRect(Lark::Rect(0, 0, 64, 48), Lark::Color(255, 255, 255), 0);
    Lark::Graphics g(&mTarget);
    logo.draw(&g, alpha);
    return static_cast<int>(mTarget.GetBits()[10 * 64 + 10] & 0xFF);
  };
  EXPECT_EQ(draw_over_white(1.0f), 255);        // the fader is clear
  EXPECT_EQ(draw_over_white(0.0f), 0);          // the fader covers it
  EXPECT_NEAR(draw_over_white(0.75f), 191, 2);  // a quarter black
}

// The logo folders of a test run, with the two splash images.
class DefaultLogoTest : public LogoTest {
 protected:
  DefaultLogoTest() {
    WritePng("fsdata/splash1.png", 2, 2, 0xFF112233);
    WritePng("fsdata/splash2.png", 2, 2, 0xFF112233);
  }

  static std::vector<std::string> Paths(const DefaultLogoScreen& screen) {
    std::vector<std::string> paths;
    for (const auto& logo : screen.pending_logos()) {
      paths.push_back((logo.kind == DefaultLogoScreen::PendingLogo::animation ? "anim " : "image ") + logo.path);
    }
    return paths;
  }
};

TEST_F(DefaultLogoTest, WithoutAnyLogoTheScreenClosesAtOnceAndCreatesNoFolder) {
  std::filesystem::remove_all(mDir / "fsdata");
  screens::ScreenSystem system;
  system.show(std::make_shared<DefaultLogoScreen>());
  system.calculate();
  EXPECT_TRUE(system.empty());
  EXPECT_FALSE(std::filesystem::exists(mDir / "publisher"));
}

TEST_F(DefaultLogoTest, SplashesFirstThenTheFoldersInListingOrder) {
  WritePng("publisher/logo/b.png", 2, 2, 0xFF000000);
  WritePng("publisher/logo/A.png", 2, 2, 0xFF000000);
  WritePng("data/logo/z.png", 2, 2, 0xFF000000);
  mDir.write("data/logo/m.a3d", "a3d");  // top level: taken for an image
  mDir.write("data/logo/anims/x.a3d", "a3d");
  mDir.write("data/logo/anims/notes.txt", "not an animation");
  mDir.write("data/logo/..\\up.png", "a name that climbs once its separators are read");
  mDir.write("elsewhere/y.a3d", "a3d");
  std::filesystem::create_directory_symlink(mDir / "elsewhere", mDir / "data/logo/linked");

  DefaultLogoScreen screen;
  screen.start();
  EXPECT_EQ(screen.logo_count(), 1u);  // splash2, taken at the start
  const std::vector<std::string> expected = {"image fsdata/splash1",       "image publisher/logo/A.png",
                                             "image publisher/logo/b.png", "anim data/logo/anims/x.a3d",
                                             "image data/logo/m.a3d",      "image data/logo/z.png"};
  EXPECT_EQ(Paths(screen), expected);
  EXPECT_EQ(mApp.Group().get_group(DefaultLogoScreen::group_name)->size(), 5u);

  // Each ask takes one logo that loads; the animation ".a3d" at the top
  // level does not load as an image and is dropped.
  const std::size_t counts[] = {2, 3, 4, 5, 6, 6};
  for (std::size_t count : counts) {
    screen.on_empty();
    EXPECT_EQ(screen.logo_count(), count);
  }
  EXPECT_TRUE(screen.pending_logos().empty());
}

TEST_F(DefaultLogoTest, SkippingWaitsForTheRequiredGroups) {
  WritePng("data/menu.png", 2, 2, 0xFF000000);
  DefaultLogoScreen screen;
  screen.add_required_group("menu");
  mApp.Group().get_group("menu")->add(Lark::ResourceImage::TypeName, "data/menu.png", "");
  screen.start();
  screen.calculate();
  EXPECT_FALSE(screen.skippable());
  EXPECT_TRUE(Offer(screen, SelectPressEvent(mInput)));
  EXPECT_EQ(screen.logo_count(), 1u);  // ignored

  ASSERT_NE(Lark::GetImageResource("data/menu.png"), nullptr);  // the group has loaded
  screen.calculate();
  EXPECT_TRUE(screen.skippable());
  EXPECT_TRUE(Offer(screen, SelectPressEvent(mInput)));
  EXPECT_EQ(screen.logo_count(), 0u);
}

}  // namespace
}  // namespace nurax::lark
