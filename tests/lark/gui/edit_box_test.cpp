/*
 * Exercises an edit box both directly and through the widget manager it registers with. The
 * fixture writes a picture and a skin first, since a box given a resource path takes its place,
 * font and colours from the skin while it is built. Typing tests use a box without a path and feed
 * it characters, then look at the text, the filter and the callbacks. Text changes are reported
 * from Update, while Enter reports at the key press. Boxes share one listener that finds them by
 * id, so an id can outlive its box.
 */
#include "lark/gui/edit_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "framework/graphics/recording_font.h"
#include "lark/gui/skinned_widget_fixture.h"

namespace nurax::lark {
namespace {

// Sent through the manager's KeyDown, which reaches the box with the focus; characters go to the
// box by KeyChar instead.
constexpr int key_enter = 13;

// Single quotes keep the literal readable; the fixture turns them into double quotes before use,
// so no value here may contain an apostrophe.
const char* const edit_box_skin_xml =
    "<ui>"
    "<plain position='10,20' dimensions='200,24'><background color='1,2,3'/><border color='4,5,6,7'/>"
    "<text color='8,9,10'/><hilite color='11,12,13'/><hilite_text color='14,15,16,17'/></plain>"
    "<framed position='1,2' dimensions='30,40'><background color='1,2,3'/><border color='4,5,6'/>"
    "<text color='8,9,10'/></framed>"
    "</ui>";

class EditBoxTest : public test::SkinnedWidgetTest {
 protected:
  EditBoxTest() {
    // The picture is written before the skin that names it is made, so it is on disk whenever the
    // image gets loaded.
    WritePng("data/frame.png", 8, 8, 0xFFFF0000);
    std::string skin = edit_box_skin_xml;
    std::replace(skin.begin(), skin.end(), '\'', '"');
    MakeSkin(skin,
             "<Image id='ui/framed' path='data/frame.png'/>"
             "<Font id='ui/plain/font' path='!sys:DejaVu Sans' size='9'/>");
  }

  // A box typed into: every character is 10 pixels wide.
  std::unique_ptr<EditBox> TypingBox() {
    auto box = std::make_unique<EditBox>(&mManager);
    box->set_font(boost::make_shared<Lark::RecordingFont>(10));
    box->Resize(0, 0, 300, 20);
    return box;
  }
  // Calls the box itself and not the manager, so the box needs no focus to be typed into.
  static void Type(EditBox& box, const std::wstring& text) {
    for (wchar_t c : text) box.KeyChar(c);
  }
};

TEST_F(EditBoxTest, ReadsItsPlaceFontAndColoursFromTheSkin) {
  EditBox plain(&mManager, "ui/plain");
  EXPECT_TRUE(mManager.HasWidget(&plain));
  EXPECT_EQ(plain.GetRect(), Lark::Rect(10, 20, 200, 24));
  EXPECT_NE(plain.mFont, nullptr);
  const std::vector<Lark::Color> expected = {Lark::Color(1, 2, 3), Lark::Color(4, 5, 6, 7), Lark::Color(8, 9, 10),
                                             Lark::Color(11, 12, 13), Lark::Color(14, 15, 16, 17)};
  // Compares the first five entries, in the order background, border, text, hilite, hilite text;
  // entries after them are left out of the check.
  EXPECT_EQ(std::vector<Lark::Color>(plain.mColors.begin(), plain.mColors.begin() + 5), expected);
}

TEST_F(EditBoxTest, ABackgroundImageKeepsTheBackgroundAndBorderClear) {
  EditBox framed(&mManager, "ui/framed");
  EXPECT_EQ(framed.GetRect(), Lark::Rect(1, 2, 30, 40));
  EXPECT_EQ(framed.mFont, nullptr);  // no font resource: the widget's own at drawing
  // The skin does give this box a background and a border colour, but with a background image both
  // must stay fully transparent or they would cover or frame the picture.
  EXPECT_EQ(framed.mColors[0], Lark::Color(0, 0, 0, 0));
  EXPECT_EQ(framed.mColors[1], Lark::Color(0, 0, 0, 0));
  EXPECT_EQ(framed.mColors[2], Lark::Color(8, 9, 10));

  // The image lies under the text.
  framed.set_font(boost::make_shared<Lark::RecordingFont>(10));
  Lark::MemoryImage target;
  target.Create(30, 40);
  {
    Lark::Graphics g(&target);
    framed.Draw(&g);
  }
  // The pixels lie row by row, 30 to a row, so this is (1, 1), within the 8 x 8 picture.
  const std::uint32_t under_text = target.GetBits()[1 * 30 + 1];
  EXPECT_EQ(under_text & 0xFF00FFFFu, 0xFF000000u);  // opaque red, give or take the blend's rounding
  EXPECT_GT((under_text >> 16) & 0xFFu, 0xF0u);
  EXPECT_EQ(target.GetBits()[20 * 30 + 20], 0u);  // beyond the 8-pixel image: nothing drawn
}

TEST_F(EditBoxTest, TheFilterDropsCharactersItRefuses) {
  auto box = TypingBox();
  Type(*box, L"a1b2");
  EXPECT_EQ(box->text(), L"a1b2");

  box->set_text(L"");
  // The filter returns true for a character to keep: here digits are refused, so "a1b2" leaves
  // "ab".
  box->set_char_filter([](wchar_t c) { return c < L'0' || c > L'9'; });
  Type(*box, L"a1b2");
  EXPECT_EQ(box->text(), L"ab");

  // The box already holds "ab", so of the next three characters "c" fills the limit and "d" and
  // "e" are dropped.
  box->set_limit(3);
  Type(*box, L"cde");
  EXPECT_EQ(box->text(), L"abc");
}

TEST_F(EditBoxTest, ChangesAreReportedOncePerUpdate) {
  auto box = TypingBox();
  int calls = 0;
  box->set_callback([&] { ++calls; });
  box->Update();
  EXPECT_EQ(calls, 0);

  Type(*box, L"xy");  // two edits in one step
  box->Update();
  EXPECT_EQ(calls, 1);
  box->Update();
  EXPECT_EQ(calls, 1);

  // Text set by the program is reported in the same way as typed text.
  box->set_text(L"set");
  box->Update();
  EXPECT_EQ(calls, 2);

  // Changed and changed back within the step: nothing to report.
  box->set_text(L"other");
  box->set_text(L"set");
  box->Update();
  EXPECT_EQ(calls, 2);
}

TEST_F(EditBoxTest, EnterHandsTheTextToTheCallback) {
  auto box = TypingBox();
  // KeyDown goes to the focused widget, so without this the box would not see Enter.
  mManager.SetFocus(box.get());
  std::wstring entered = L"<none>";
  mManager.KeyDown(key_enter);  // no callback installed: nothing happens
  box->set_on_enter([&](const std::wstring& text) { entered = text; });
  Type(*box, L"name");
  mManager.KeyDown(key_enter);
  EXPECT_EQ(entered, L"name");
  mManager.KeyUp(key_enter);
}

TEST_F(EditBoxTest, TheSharedListenerForgetsDestroyedBoxes) {
  auto box = TypingBox();
  // The listener and the id are copied out now because they are used after the box is gone.
  Lark::EditListener* listener = box->mEditListener;
  const int id = box->mId;
  bool entered = false;
  box->set_on_enter([&](const std::wstring&) { entered = true; });
  const auto second = TypingBox();
  EXPECT_EQ(second->mEditListener, listener);
  EXPECT_EQ(second->mId, id + 1);

  box.reset();
  EXPECT_EQ(mManager.mWidgets.size(), 1u);  // the parent let it go
  // A late call with the id of a destroyed box must do nothing, and a character offered for it is
  // refused.
  listener->EditWidgetText(id, L"late");
  EXPECT_FALSE(listener->AllowChar(id, L'x'));
  EXPECT_FALSE(entered);
}

TEST_F(EditBoxTest, TakesTheKeyboardFocus) {
  auto box = TypingBox();
  box->take_focus();
  EXPECT_EQ(mManager.mFocusWidget, box.get());
}

}  // namespace
}  // namespace nurax::lark
