// A small skinned menu drawn by the renderer under the display, compared
// with its expected picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/d3d/d3d_interface.h"
#include "framework/graphics/image.h"
#include "framework/graphics/image_files/get_image.h"
#include "framework/graphics/image_files/png_writer.h"
#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/screen_capture.h"
#include "lark/gui/skinned_widget_fixture.h"
#include "lark/gui/static_image.h"
#include "lark/gui/static_string.h"
#include "lark/property_manager_selecter.h"
#include "platform/window/requires_display.h"
#include "platform/window/window.h"
#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int menu_width = 240;
constexpr int menu_height = 160;
// Software GL may round a blend or a glyph's edge differently by a unit or
// two between versions.
constexpr int channel_tolerance = 3;

// Where the test program was started (its output folder): the fixture moves
// to a folder of its own.
const fs::path output_folder = fs::current_path();

LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// The image's pixels read back into an opaque picture (0xFFRRGGBB): the
// render target's alpha says nothing about the colours.
std::unique_ptr<ImageLib::Image> read_back(Lark::Image& image) {
  auto picture = std::make_unique<ImageLib::Image>();
  if (!picture->Allocate(image.GetWidth(), image.GetHeight())) return {};
  const Lark::Image::Lock lock(image, Lark::Rect(0, 0, image.GetWidth(), image.GetHeight()), Lark::Image::lock_read);
  if (lock.mBits == nullptr) return {};
  for (int y = 0; y < picture->mHeight; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(lock.mBits) +
                                                             static_cast<std::ptrdiff_t>(y) * lock.mPitch);
    for (int x = 0; x < picture->mWidth; ++x) picture->Row(y)[x] = row[x] | 0xFF000000u;
  }
  return picture;
}

// The first pixel farther than the tolerance in some channel, as text;
// empty when the pictures match.
std::string first_difference(const ImageLib::Image& actual, const ImageLib::Image& expected) {
  if (actual.mWidth != expected.mWidth || actual.mHeight != expected.mHeight) return "sizes differ";
  for (int y = 0; y < actual.mHeight; ++y) {
    for (int x = 0; x < actual.mWidth; ++x) {
      const auto at = static_cast<std::size_t>(y * actual.mWidth + x);
      const std::uint32_t a = actual.mBits[at];
      const std::uint32_t e = expected.mBits[at];
      for (int shift = 0; shift < 24; shift += 8) {
        const int difference = static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((e >> shift) & 0xFFu);
        if (std::abs(difference) > channel_tolerance) {
          return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
      }
    }
  }
  return {};
}

class SkinnedMenuPictureTest : public test::SkinnedWidgetTest {
 protected:
  void SetUp() override {
    NURAX_REQUIRE_DISPLAY();
    static const bool registered = [] {
      WNDCLASSW window_class;
      window_class.lpfnWndProc = procedure;
      window_class.lpszClassName = L"SkinnedMenuPictureTest";
      return RegisterClassW(&window_class) != 0;
    }();
    ASSERT_TRUE(registered);
    window = CreateWindowExW(0, L"SkinnedMenuPictureTest", L"menu", WS_POPUP, 0, 0, menu_width, menu_height, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    mApp.mWidth = menu_width;
    mApp.mHeight = menu_height;
    auto renderer = std::make_unique<Lark::D3DInterface>(&mApp);
    Lark::D3DInterface* d3d = renderer.get();
    mApp.SetRenderer(std::move(renderer));
    ASSERT_TRUE(d3d->Init(window, true));

    // The sample skin, its texts and its manifest with the images they name.
    const fs::path samples = nurax::test::source_dir() / "tests/lark/app/skinned_menu";
    fs::create_directories(mDir.path() / "data");
    for (const char* file : {"Skin.xml", "en.xml", "resources.xml", "back.png", "button_normal.png",
                             "button_active.png", "button_selected.png"}) {
      fs::copy_file(samples / file, mDir.path() / "data" / file);
    }
    set_localized_skin_file("data/en.xml");
    create_skin(&mApp.Manifest(), "Init");
    ASSERT_NE(skin(), nullptr);
    // Reading the geometry registers the properties the controls bind.
    for (const char* node : {"menu/main/back", "menu/main/title", "menu/main/play", "menu/main/quit"}) {
      skin()->position(node);
      skin()->dimensions(node);
    }
  }
  void TearDown() override {
    quit.reset();
    play.reset();
    title.reset();
    back.reset();
    root.reset();
    destroy_skin();
    set_localized_skin_file("");
    mApp.SetRenderer(nullptr);
    if (window != nullptr) DestroyWindow(window);
  }

  HWND window = nullptr;
  std::unique_ptr<Control> root;
  std::unique_ptr<StaticImage> back;
  std::unique_ptr<StaticString> title;
  std::unique_ptr<ImageTextPushButton> play;
  std::unique_ptr<ImageTextPushButton> quit;
  Input input;
};

TEST_F(SkinnedMenuPictureTest, AHoveredAndAPressedButtonUnderATitleLookAsExpected) {
  root = std::make_unique<Control>();
  root->set_dimensions({menu_width, menu_height});
  back = std::make_unique<StaticImage>(root.get(), "menu/main/back", lang_property_manager_id);
  title = std::make_unique<StaticString>(root.get(), "menu/main/title");
  play = std::make_unique<ImageTextPushButton>(root.get(), "menu/main/play");
  quit = std::make_unique<ImageTextPushButton>(root.get(), "menu/main/quit");
  ASSERT_EQ(title->text(), L"Main menu");
  ASSERT_EQ(play->text(), L"Play");
  ASSERT_EQ(quit->position(), (math::Point2<int>(40, 104)));

  // The pointer rests on "Play", then moves to "Quit" and presses it; "Play"
  // is not told that it left.
  input.set_cursor(120, 70);
  play->deliver_event(PositionEvent(input, 0, 0));
  input.set_cursor(120, 120);
  quit->deliver_event(PositionEvent(input, 0, 0));
  quit->deliver_event(SelectPressEvent(input));
  ASSERT_EQ(play->state(), BasicButton::active_state);
  ASSERT_EQ(quit->state(), BasicButton::selected_state);

  const boost::shared_ptr<Lark::Image> target = create_control_render_target(*root);
  ASSERT_TRUE(target);
  const std::unique_ptr<ImageLib::Image> actual = read_back(*target);
  ASSERT_TRUE(actual);
  const std::string expected_file =
      (nurax::test::source_dir() / "tests/lark/app/skinned_menu/expected_menu.png").string();
  const std::unique_ptr<ImageLib::Image> expected = ImageLib::GetImage(expected_file, false);
  const std::string difference = expected ? first_difference(*actual, *expected) : "no expected picture";
  if (!difference.empty()) {
    const std::string actual_file = (output_folder / "skinned_menu_actual.png").string();
    EXPECT_TRUE(ImageLib::WritePNGImage(actual_file, *actual));
    ADD_FAILURE() << "the menu differs from " << expected_file << " at " << difference << "; drawn: " << actual_file;
  }
}

}  // namespace
}  // namespace nurax::lark
