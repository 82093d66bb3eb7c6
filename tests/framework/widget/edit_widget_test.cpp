/*
 * Types into an edit field through the widget manager and checks the text, caret, selection and
 * clipboard that result. Most cases are rows of a table whose scripts mix plain characters with
 * named keys, and Play turns them into key events. The other tests cover limits in pixels, a
 * listener that refuses a text, selecting words by double click, letters the font cannot draw, and
 * the blinking caret. Fonts with a fixed width per character make pixel positions easy to work
 * out.
 */
#include "framework/widget/edit_widget.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <optional>
#include <string>

#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/recording_font.h"
#include "framework/widget/widget_test_support.h"

namespace Lark {
namespace {

using test::WidgetTest;

// Accepts a text only if it has at least mMinLength characters; the starting value 0 lets
// everything through. The text handed over on Enter is kept in mEntered.
class Vetoes : public EditListener {
 public:
  bool AllowText(int /*id*/, const std::wstring& text) override { return text.size() >= mMinLength; }
  void EditWidgetText(int /*id*/, const std::wstring& text) override { mEntered = text; }

  std::size_t mMinLength = 0;
  std::wstring mEntered;
};

// Every character is 10 pixels wide; the field is 200 wide.
class EditTest : public WidgetTest {
 protected:
  EditTest() : mEdit(5, &mListener) {
    mEdit.SetFont(boost::make_shared<RecordingFont>(10), nullptr);
    mEdit.Resize(0, 0, 200, 20);
    mManager.AddWidget(&mEdit);
    // Key events go to the widget with the focus, so without this Play would not reach the field.
    mManager.SetFocus(&mEdit);
  }
  ~EditTest() override { mManager.RemoveWidget(&mEdit); }

  // Plain characters are typed; <...> names a key or a control character.
  void Play(const std::string& script) {
    // These are Windows virtual key codes. Shift is 16 and Control 17, which Play sends separately
    // because they stay down across other keys.
    static const std::pair<const char*, int> keys[] = {{"BS", 8},    {"ENTER", 13}, {"END", 35}, {"HOME", 36},
                                                       {"LEFT", 37}, {"RIGHT", 39}, {"DEL", 46}};
    // Control with a letter arrives as a character, numbered by the letter's place in the
    // alphabet: C is 3 and Z is 26.
    static const std::pair<const char*, wchar_t> controls[] = {{"^C", 3}, {"^X", 24}, {"^V", 22}, {"^Z", 26}};
    for (std::size_t i = 0; i < script.size(); ++i) {
      if (script[i] != '<') {
        mManager.KeyChar(static_cast<wchar_t>(script[i]));
        continue;
      }
      // In "<BS>x" the bracket at 0 finds its end at 3, the name is the two characters between,
      // and the loop goes on with x. Every < in a script needs its >, so a script can't type a <
      // itself.
      const std::size_t end = script.find('>', i);
      const std::string name = script.substr(i + 1, end - i - 1);
      i = end;
      // "S+" holds Shift down until "S-", and "C+" does the same for Control, so a row must
      // release what it presses or the key stays down for the next row.
      if (name == "S+" || name == "C+") mManager.KeyDown(name[0] == 'S' ? 16 : 17);
      if (name == "S-" || name == "C-") mManager.KeyUp(name[0] == 'S' ? 16 : 17);
      for (auto [keyName, code] : keys) {
        if (name == keyName) {
          mManager.KeyDown(code);
          mManager.KeyUp(code);
        }
      }
      for (auto [controlName, character] : controls) {
        if (name == controlName) mManager.KeyChar(character);
      }
    }
  }

  Vetoes mListener;
  EditWidget mEdit;
};

TEST_F(EditTest, EditingTable) {
  struct Row {
    const char* what;
    std::wstring start;  // SetText, then the caret and selection below
    // A selection of -1 means none; otherwise it runs between the two positions, whichever comes
    // first.
    int cursor, selection;
    std::string script;
    std::wstring text;
    int cursorAfter;
    std::optional<std::string> clipboardIn = std::nullopt;   // put there first
    std::optional<std::string> clipboardOut = std::nullopt;  // expected afterwards
  };
  // In the cut row, positions 2 and 5 enclose "cde", which goes to the clipboard and leaves
  // "abfgh" with the caret at 2. An undo swaps the text with the saved one, so a second undo
  // brings the typed text back. Moving the caret ends a typing run, which is why undo after
  // "ab<HOME>x" takes back only the x.
  const Row rows[] = {
      {"typing", L"", 0, -1, "abc", L"abc", 3},
      {"undo of a typed run, and back", L"", 0, -1, "abc<^Z>", L"", 0},
      {"undo twice toggles", L"", 0, -1, "abc<^Z><^Z>", L"abc", 3},
      {"backspaces extend the typing run", L"", 0, -1, "abc<BS><BS><^Z>", L"", 0},
      {"a new run after a move is its own step", L"", 0, -1, "ab<HOME>x<^Z>", L"ab", 0},
      {"backspace at 0 changes nothing", L"ab", 0, -1, "<BS>", L"ab", 0},
      {"delete at the caret", L"abc", 0, -1, "<DEL>", L"bc", 0},
      {"SetText selects all: typing replaces", L"hello", 5, 0, "x", L"x", 1},
      {"shift-left selects", L"abc", 3, -1, "<S+><LEFT><LEFT><S->x", L"ax", 2},
      {"control-left to the word start", L"ab cd", 5, -1, "<C+><LEFT><C->", L"ab cd", 3},
      {"control-right to the next word", L"ab cd", 0, -1, "<C+><RIGHT><C->", L"ab cd", 3},
      {"limit of 5 characters", L"", 0, -1, "abcdef", L"abcde", 5},
      {"copy", L"abcdefgh", 2, 5, "<^C>", L"abcdefgh", 2, std::nullopt, "cde"},
      {"cut", L"abcdefgh", 2, 5, "<^X>", L"abfgh", 2, std::nullopt, "cde"},
      {"undo of a cut", L"abcdefgh", 2, 5, "<^X><^Z>", L"abcdefgh", 2},
      {"paste keeps the first line", L"ab", 2, -1, "<^V>", L"abxy", 4, "xy\r\nzz", "xy\r\nzz"},
      {"paste replaces the selection", L"abcd", 1, 3, "<^V>", L"axyd", 3, "xy", "xy"},
      {"masked copy gives the mask", L"secret", 0, 3, "<^C>", L"secret", 0, std::nullopt, "***"},
  };
  for (const Row& row : rows) {
    // The words "limit" and "masked" in a row's name switch these settings on, so renaming a row
    // can change what it tests. Other rows set them back.
    mEdit.mMaxChars = std::string(row.what).find("limit") != std::string::npos ? 5 : -1;
    mEdit.mPasswordChar = std::string(row.what).find("masked") != std::string::npos ? L'*' : 0;
    mEdit.SetText(row.start, true);
    // SetText selects everything, so the row's caret and selection must be set after it.
    mEdit.mCursorPos = row.cursor;
    mEdit.mHilitePos = row.selection;
    // The widget is shared by all rows; without this an undo could bring back text from the row
    // before.
    mEdit.mUndoString.clear();
    mEdit.mLastModifyIdx = 0;
    mApp.mClipboard = row.clipboardIn.value_or("");
    Play(row.script);
    EXPECT_EQ(mEdit.mString, row.text) << row.what;
    EXPECT_EQ(mEdit.mCursorPos, row.cursorAfter) << row.what;
    if (row.clipboardOut) {
      EXPECT_EQ(mApp.mClipboard, *row.clipboardOut) << row.what;
    }
  }
}

TEST_F(EditTest, APixelLimitCutsTheText) {
  // Three characters of 10 pixels fill the limit, so the d does not fit.
  mEdit.mMaxPixels = 30;
  Play("abcd");
  EXPECT_EQ(mEdit.mString, L"abc");
  // A width-check font with its own limit wins over the maximum pixels.
  mEdit.AddWidthCheckFont(boost::make_shared<RecordingFont>(10), 20);
  // The backspace leaves "ab", 20 pixels wide. The x would make 30, which mMaxPixels allows but
  // the check font's limit of 20 does not.
  Play("<BS>x");
  EXPECT_EQ(mEdit.mString, L"ab");
}

TEST_F(EditTest, ARefusedTextUndoesTheWholeKeyIncludingACut) {
  mEdit.SetText(L"abcdefgh", true);
  mEdit.mCursorPos = 2;
  mEdit.mHilitePos = 5;
  // The cut would leave five characters, fewer than eight, so the listener refuses it. Text, caret
  // and selection must all return to what they were before the key.
  mListener.mMinLength = 8;
  Play("<^X>");
  EXPECT_EQ(mEdit.mString, L"abcdefgh");
  EXPECT_EQ(mEdit.mCursorPos, 2);
  EXPECT_EQ(mEdit.mHilitePos, 5);
  Play("<ENTER>");
  EXPECT_EQ(mListener.mEntered, L"abcdefgh");
}

TEST_F(EditTest, ADoubleClickSelectsTheWordUnderTheMouse) {
  // Cyrillic letters belong to a word and the hyphen ends one, so the two halves of the second
  // text are selected separately. An x of 75 lies inside "world", which covers characters 6 to 10.
  struct Case {
    std::wstring text;
    int x;
    std::wstring selected;
  };
  // The caret goes before the character whose middle lies 5 pixels left of x.
  for (const Case& c :
       {Case{L"hello world", 75, L"world"}, Case{L"при-вет", 15, L"при"}, Case{L"при-вет", 55, L"вет"}}) {
    mEdit.SetText(c.text, true);
    // A double click arrives as an ordinary click followed by a press with count 2, so both are
    // sent.
    mManager.MouseDown(c.x, 10, 1);
    mManager.MouseUp(c.x, 10, 1);
    mManager.MouseDown(c.x, 10, 2);
    mManager.MouseUp(c.x, 10, 2);
    // The caret may be at either end of the selection, and substr needs the lower position and a
    // length that isn't negative.
    const int from = std::min(mEdit.mCursorPos, mEdit.mHilitePos);
    const int to = std::max(mEdit.mCursorPos, mEdit.mHilitePos);
    EXPECT_EQ(mEdit.mString.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)), c.selected);
  }
}

// A font of pages 0 and 4 takes é and Ж; a Hebrew letter, which it would
// draw as page 0's letter of the same low byte (U+05E9 as é), is refused,
// typed or pasted.
TEST_F(EditTest, ALetterOfAPageTheFontLacksIsRefused) {
  auto font = boost::make_shared<ImageFont>(new MemoryImage());
  FontLayer& layer = font->mData->mLayers.front();
  // A character's page is its code divided by 256: a and U+00E9 are on page 0, U+0416 is on page
  // 4.
  for (const wchar_t c : {L'a', L'\u00E9', L'\u0416'}) layer.GetCharData(c).mWidth = 10;
  font->Prepare();
  mEdit.SetFont(font, nullptr);
  // U+05E9 and U+05D0 are on page 5, which the font lacks. U+0436 is on page 4 but was given no
  // width, and it is left out as well.
  for (const wchar_t c : {L'a', L'\u05E9', L'\u00E9', L'\u05D0', L'\u0416', L'\u0436'}) mManager.KeyChar(c);
  EXPECT_EQ(mEdit.mString, L"a\u00E9\u0416");
  mEdit.SetText(L"", true);
  // The literal is in two parts because a hex escape takes in all hex digits that follow, so the
  // letter a would become part of \xA9.
  mApp.mClipboard =
      "\xD7\xA9"
      "a\xC3\xA9\xD0\x96";  // "שaéЖ" in UTF-8
  Play("<^V>");
  EXPECT_EQ(mEdit.mString, L"a\u00E9\u0416");
}

TEST_F(EditTest, TheCaretBlinksEvery41Updates) {
  Play("a");
  EXPECT_TRUE(mEdit.mShowingCursor);
  // Typing leaves the caret showing, and the 41st update turns it off.
  for (int i = 0; i < 41; ++i) mManager.UpdateFrame();
  EXPECT_FALSE(mEdit.mShowingCursor);
  mManager.SetFocus(nullptr);
  EXPECT_FALSE(mEdit.mHasFocus);
}

}  // namespace
}  // namespace Lark
