#include "framework/debug/pixel_message_box.h"
#include "framework/debug/crash_reporter_canvas.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Lark {
namespace {

using nurax::platform::MessageBoxAnswer;
using nurax::platform::MessageBoxButtons;
using nurax::platform::MessageBoxRequest;
using nurax::platform::PixelWindowEvent;
using A = MessageBoxAnswer;
using Key = PixelWindowEvent::Key;

PixelWindowEvent BoxKey(Key key) {
  PixelWindowEvent event;
  event.kind = PixelWindowEvent::Kind::key;
  event.key = key;
  return event;
}

PixelWindowEvent BoxClick(int x, int y) {
  PixelWindowEvent event;
  event.kind = PixelWindowEvent::Kind::click;
  event.x = x;
  event.y = y;
  return event;
}

PixelWindowEvent BoxClose() { return PixelWindowEvent{}; }

class PixelMessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(face.Open("Tahoma", 12, false, false, false)); }

  // The middle of a button of the box.
  static PixelWindowEvent ClickOn(const PixelMessageBox& box, std::size_t button) {
    const Rect& place = box.ButtonRects().at(button);
    return BoxClick(place.mX + place.mWidth / 2, place.mY + place.mHeight / 2);
  }

  SysFontFace face;
};

TEST_F(PixelMessageBoxTest, KeysClicksAndClosingGiveTheAnswersOfTheSystemsBoxes) {
  struct Case {
    MessageBoxButtons buttons;
    int default_button;
    A enter;
    A escape;  // and closing the window
    A first;   // a click on the first button
    A last;    // and on the last
  };
  const Case cases[] = {
      {MessageBoxButtons::ok, 0, A::ok, A::ok, A::ok, A::ok},
      {MessageBoxButtons::ok_cancel, 0, A::ok, A::cancel, A::ok, A::cancel},
      {MessageBoxButtons::yes_no_cancel, 1, A::no, A::cancel, A::yes, A::cancel},
      {MessageBoxButtons::yes_no, 1, A::no, A::no, A::yes, A::no},  // no cancel: the default
      {MessageBoxButtons::abort_retry_ignore, 2, A::ignore, A::ignore, A::abort, A::ignore},
  };
  for (const Case& c : cases) {
    const MessageBoxRequest request{"Title", "Text", c.buttons, c.default_button};
    PixelMessageBox box(request, face);
    const std::size_t last = box.ButtonRects().size() - 1;
    EXPECT_EQ(box.Answer(BoxKey(Key::enter)), c.enter) << static_cast<int>(c.buttons);
    EXPECT_EQ(box.Answer(BoxKey(Key::escape)), c.escape) << static_cast<int>(c.buttons);
    EXPECT_EQ(box.Answer(BoxClose()), c.escape) << static_cast<int>(c.buttons);
    EXPECT_EQ(box.Answer(ClickOn(box, 0)), c.first) << static_cast<int>(c.buttons);
    EXPECT_EQ(box.Answer(ClickOn(box, last)), c.last) << static_cast<int>(c.buttons);
  }
}

TEST_F(PixelMessageBoxTest, ClicksBesideTheButtonsAndTypingLeaveItOpenAndTabMovesEnter) {
  PixelMessageBox box(MessageBoxRequest{"Title", "Save the game?", MessageBoxButtons::yes_no_cancel, 0}, face);
  const Rect& yes = box.ButtonRects()[0];
  const Rect& no = box.ButtonRects()[1];
  PixelWindowEvent typed;
  typed.kind = PixelWindowEvent::Kind::text;
  typed.text = "y";
  for (const PixelWindowEvent& event :
       {BoxClick(5, 5), BoxClick(yes.mX + yes.mWidth, no.mY + 2), BoxClick(yes.mX - 1, yes.mY), typed,
        BoxKey(Key::other), BoxKey(Key::backspace)}) {
    EXPECT_EQ(box.Answer(event), std::nullopt) << event.x << "," << event.y;
  }
  EXPECT_EQ(box.Answer(BoxKey(Key::tab)), std::nullopt);
  EXPECT_EQ(box.Answer(BoxKey(Key::enter)), A::no);
  box.Answer(BoxKey(Key::tab));
  box.Answer(BoxKey(Key::tab));
  EXPECT_EQ(box.Answer(BoxKey(Key::enter)), A::yes);  // round again
}

TEST_F(PixelMessageBoxTest, ALongTextWrapsAndTheButtonsStayInTheWindowInARow) {
  std::string text = "The folder '/home/player/.local/share/Tavrisk/Ostrel/' may not be written to.";
  for (int i = 0; i < 4; ++i) text += " " + text;
  PixelMessageBox box(MessageBoxRequest{"Title", text, MessageBoxButtons::abort_retry_ignore, 0}, face);
  EXPECT_LE(box.Width(), 460);
  EXPECT_GT(box.Height(), 5 * face.Height());
  int right = 0;
  for (const Rect& place : box.ButtonRects()) {
    EXPECT_GE(place.mX, right);
    EXPECT_LE(place.mX + place.mWidth, box.Width());
    EXPECT_LE(place.mY + place.mHeight, box.Height());
    right = place.mX + place.mWidth;
  }

  // The text is drawn dark on the light box; the buttons carry labels.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(box.Width() * box.Height()));
  box.Draw(pixels);
  const auto dark_in = [&](const Rect& area) {
    int dark = 0;
    for (int y = area.mY; y < area.mY + area.mHeight; ++y) {
      for (int x = area.mX; x < area.mX + area.mWidth; ++x) {
        if ((pixels[static_cast<std::size_t>(y * box.Width() + x)] & 0xFF) < 0x60) ++dark;
      }
    }
    return dark;
  };
  EXPECT_GT(dark_in(Rect(0, 0, box.Width(), box.ButtonRects()[0].mY - 10)), 500);
  for (const Rect& place : box.ButtonRects()) {
    EXPECT_GT(dark_in(Rect(place.mX + 2, place.mY + 2, place.mWidth - 4, place.mHeight - 4)), 10);
  }
}

// A path wider than the box breaks after one of its separators, never
// inside a folder's name; words still break at blanks, which are dropped.
TEST_F(PixelMessageBoxTest, ALongPathBreaksAfterASeparator) {
  const std::wstring path = L"'/home/player/.local/share/Tavrisk/Ostrel/tavrisk/saves/autosave/'";
  const std::wstring text = L"Your progress cannot be saved: the folder " + path + L" may not be written to.";
  const int width = TextWidth(face, path) / 2;
  const std::vector<std::wstring> lines = WrapText(face, text, width);
  ASSERT_GE(lines.size(), 3u);
  std::size_t at = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    SCOPED_TRACE(std::string(line.begin(), line.end()));
    EXPECT_LE(TextWidth(face, line), width);
    ASSERT_EQ(text.substr(at, line.size()), line);
    at += line.size();
    if (i + 1 == lines.size()) break;
    ASSERT_FALSE(line.empty());
    if (text[at] == L' ') {
      ++at;
    } else {
      EXPECT_EQ(line.back(), L'/');
    }
  }
  EXPECT_EQ(at, text.size());
}

// The focused button is framed once keys answer: how whoever looks tells a
// box that takes answers. A picture drawn without the frame comes with the
// time to draw it again, from the same reading of the clock: a box drawn
// just before answers count, that learned the time again only afterwards,
// waited for an event with no frame for ever.
TEST_F(PixelMessageBoxTest, APictureWithoutTheFocusFrameComesWithTheTimeToDrawItAgain) {
  constexpr std::uint32_t shown = 1000;
  constexpr std::uint32_t delay = nurax::platform::PixelWindow::first_moment_ms;
  PixelMessageBox box(MessageBoxRequest{"Title", "Text", MessageBoxButtons::ok, 0}, face);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(box.Width() * box.Height()));
  const auto framed = [&] {
    const Rect& ok = box.ButtonRects()[0];
    return pixels[static_cast<std::size_t>((ok.mY - 1) * box.Width() + ok.mX + ok.mWidth / 2)] == 0xFF0078D7u;
  };
  // Not yet shown (as the tests draw it): framed, nothing to wait for.
  EXPECT_EQ(box.Draw(pixels, shown), std::nullopt);
  EXPECT_TRUE(framed());
  box.Shown(shown);
  for (const std::uint32_t after : {0u, 16u, delay - 1, delay, delay + 1, 60000u}) {
    SCOPED_TRACE(after);
    const std::optional<std::uint32_t> redraw_at = box.Draw(pixels, shown + after);
    EXPECT_EQ(framed(), after >= delay);
    EXPECT_EQ(redraw_at, after >= delay ? std::nullopt : std::optional(shown + delay));
  }
}

}  // namespace
}  // namespace Lark
