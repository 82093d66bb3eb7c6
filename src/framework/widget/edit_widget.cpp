/*
 * Edits one line of text with a cursor, a selection, scrolling and one level of undo. Keys and
 * characters meet in ProcessKey, which changes the text, applies the length and width limits, asks
 * the listener to accept the result and then stores the undo state. The mouse handlers only move
 * the cursor and the selection. mCursorPos and mHilitePos are the two ends of the selection, in
 * either order, and -1 in mHilitePos means there is none; mLeftPos is the first character shown.
 * Measuring and drawing go through GetDisplayString, so a password is laid out by its mask.
 */
#include "framework/widget/edit_widget.h"

#include <algorithm>
#include <cstdlib>

#include "framework/app/lark_app_base.h"
#include "framework/app/string_conversion.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/widget/clipboard_text.h"
#include "framework/widget/widget_manager.h"

namespace Lark {

namespace {

constexpr int edit_colors[][3] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};
constexpr int edit_charset = 0;

// Key codes and control characters the edit widget handles.
constexpr int key_backspace = 8;
constexpr int key_enter = 13;
constexpr int key_end = 35;
constexpr int key_home = 36;
constexpr int key_left = 37;
constexpr int key_right = 39;
constexpr int key_delete = 46;
// Control with a letter arrives as the letter's place in the alphabet: C is the third, so copy is
// 3.
constexpr wchar_t char_copy = 3;
constexpr wchar_t char_cut = 24;
constexpr wchar_t char_paste = 22;
constexpr wchar_t char_undo = 26;

int Length(const std::wstring& text) { return static_cast<int>(text.size()); }

std::size_t Position(int index) { return static_cast<std::size_t>(index); }

}  // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mEditListener(listener) { SetColors(edit_colors, 5); }

EditWidget::~EditWidget() = default;

int EditWidget::Width(const std::wstring& text) const { return mFont ? mFont->StringWidth(text) : 0; }

int EditWidget::DisplayWidth(int from, int to) {
  const std::wstring& display = GetDisplayString();
  // Callers may pass positions outside the text; they are pulled in range and a reversed pair
  // gives width 0.
  from = std::clamp(from, 0, Length(display));
  to = std::clamp(to, from, Length(display));
  return Width(display.substr(Position(from), Position(to - from)));
}

const std::wstring& EditWidget::GetDisplayString() {
  if (mPasswordChar == 0) return mString;
  // One mask character for each real one, so positions in the display string and in mString are
  // interchangeable. The returned reference points at a member and changes with the next edit.
  mPasswordDisplayString.assign(mString.size(), mPasswordChar);
  return mPasswordDisplayString;
}

bool EditWidget::IsPartOfWord(wchar_t c) {
  // The last range holds the Russian letters from U+0410 to U+044F; other letters beyond ASCII end
  // a word.
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' ||
         (c >= 0x0410 && c <= 0x044F);
}

void EditWidget::SetFont(const boost::shared_ptr<Font>& font, const boost::shared_ptr<Font>& widthCheckFont) {
  mFont = font;
  mWidthCheckList.clear();
  // The width of -1 makes EnforceMaxPixels fall back to mMaxPixels for this font. Lists added
  // earlier are gone, so AddWidthCheckFont must come after SetFont.
  if (widthCheckFont) AddWidthCheckFont(widthCheckFont, -1);
}

void EditWidget::AddWidthCheckFont(const boost::shared_ptr<Font>& font, int width) {
  mWidthCheckList.emplace_back(font, width);
}

void EditWidget::EnforceMaxPixels() {
  // Characters are dropped from the end, wherever the last edit was made. With a list, the text
  // has to fit for each font in it; without one, the widget's own font decides. A limit of 0 or
  // less means no limit.
  if (mWidthCheckList.empty()) {
    if (mMaxPixels <= 0 || !mFont) return;
    while (!mString.empty() && mFont->StringWidth(mString) > mMaxPixels) mString.pop_back();
    return;
  }
  for (const auto& [font, width] : mWidthCheckList) {
    if (!font) continue;
    const int limit = width > 0 ? width : mMaxPixels;
    if (limit <= 0) continue;
    while (!mString.empty() && font->StringWidth(mString) > limit) mString.pop_back();
  }
}

void EditWidget::SetText(const std::wstring& text, bool resetScroll) {
  mString = text;
  mCursorPos = Length(mString);
  // With the cursor at the end this selects the whole text, so the next typed character replaces
  // it. The limits and the listener are not consulted here.
  mHilitePos = 0;
  if (resetScroll) {
    mLeftPos = 0;
  } else {
    FocusCursor(true);
  }
  MarkDirty();
}

int EditWidget::GetCharAt(int x, int /*y*/) {
  int result = 0;
  const int length = Length(GetDisplayString());
  for (int i = mLeftPos; i < length; ++i) {
    const int low = DisplayWidth(mLeftPos, i);
    const int high = DisplayWidth(mLeftPos, i + 1);
    // The 5 roughly makes up for the text starting 4 pixels in. With characters 10 wide and no
    // scrolling, x = 20 passes the midpoints at 5 and 15 and gives position 2.
    if (x >= (low + high) / 2 + 5) result = i + 1;
  }
  return result;
}

void EditWidget::HiliteWord() {
  const std::wstring& display = GetDisplayString();
  const int length = Length(display);
  if (mCursorPos < 0 || mCursorPos >= length) return;
  // In "one two" with the cursor at 1, the start goes back to 0 and the cursor runs on to 2, then
  // one past the word to 3. A cursor at the end of the text selects nothing.
  mHilitePos = mCursorPos;
  while (mHilitePos > 0 && IsPartOfWord(display[Position(mHilitePos - 1)])) --mHilitePos;
  while (mCursorPos < length - 1 && IsPartOfWord(display[Position(mCursorPos + 1)])) ++mCursorPos;
  ++mCursorPos;
}

void EditWidget::FocusCursor(bool bigJump) {
  // A big jump scrolls ten characters at a time: from a left position of 25 to a cursor at 12 it
  // goes to 15, then 5.
  const int step = bigJump ? 10 : 1;
  while (mCursorPos < mLeftPos) {
    mLeftPos = std::max(mLeftPos - step, 0);
    MarkDirty();
  }
  // The text area is 8 pixels narrower than the widget, 4 on each side as in Draw; below 9 there
  // is no room to scroll in.
  if (!mFont || mWidth < 9) return;
  const int length = Length(GetDisplayString());
  while (DisplayWidth(0, mCursorPos) - DisplayWidth(0, mLeftPos) >= mWidth - 8) {
    const int next = std::min(mLeftPos + step, length - 1);
    if (next <= mLeftPos) break;  // nothing further to scroll
    mLeftPos = next;
    MarkDirty();
  }
}

void EditWidget::KeyDown(int key) {
  // Letters come as characters; 'Z' also as a key.
  if ((key < 'A' || key >= 'Z') && mEditListener->AllowKey(mId, key)) ProcessKey(key, 0);
  Widget::KeyDown(key);
}

void EditWidget::KeyChar(wchar_t character) { ProcessKey(0, character); }

void EditWidget::ProcessKey(int key, wchar_t character) {
  // Shift and control alone must not reach the end of this method, where the selection could be
  // dropped. Backspace is handled as a key, so its character form is ignored.
  if (character == key_backspace || key == widget_key_shift || key == widget_key_control) return;
  const bool shift = mWidgetManager != nullptr && mWidgetManager->IsKeyDown(widget_key_shift);
  const bool control = mWidgetManager != nullptr && mWidgetManager->IsKeyDown(widget_key_control);
  bool keepSelection = shift;
  // Shift drops an anchor at the cursor before it moves; if it does not move, the end of the
  // method removes the anchor again.
  if (shift && mHilitePos == -1) mHilitePos = mCursorPos;

  // Taken before any change, for two uses: restoring after a refusal and filling the undo state.
  const std::wstring oldString = mString;
  const int oldCursor = mCursorPos;
  const int oldHilite = mHilitePos;
  bool undo = false;

  const bool hasSelection = mHilitePos != -1 && mHilitePos != mCursorPos;
  // A cursor at 4 and an anchor at 1 give the range 1 to 4. Without a selection these values mean
  // nothing, so hasSelection is tested first.
  const int selStart = std::clamp(std::min(mCursorPos, mHilitePos), 0, Length(mString));
  const int selEnd = std::clamp(std::max(mCursorPos, mHilitePos), selStart, Length(mString));
  const auto deleteSelection = [&] {
    mString.erase(Position(selStart), Position(selEnd - selStart));
    mCursorPos = selStart;
    mHilitePos = -1;
    undo = true;
  };
  const auto copySelection = [&] {
    // Copies what is displayed, so a password field hands out its mask characters and not the
    // text.
    const std::wstring& display = GetDisplayString();
    AppCopyToClipboard(mWidgetManager != nullptr ? mWidgetManager->mApp : nullptr,
                       WStringToString(display.substr(Position(selStart), Position(selEnd - selStart))));
  };
  const std::wstring& display = GetDisplayString();
  const int length = Length(display);

  if (character == char_copy) {
    if (hasSelection) copySelection();
    keepSelection = true;
  } else if (character == char_cut) {
    if (hasSelection) {
      copySelection();
      deleteSelection();
    }
  } else if (character == char_paste) {
    LarkAppBase* app = mWidgetManager != nullptr ? mWidgetManager->mApp : nullptr;
    const std::wstring clip = StringToWString(AppReadClipboardText(app));
    if (!clip.empty()) {
      std::wstring pasted;
      for (wchar_t c : clip) {
        // Only the first line is pasted, as the widget holds a single one: "ab" and "cd" on two
        // lines give "ab". Characters that the font lacks or the listener refuses are left out one
        // by one.
        if (c == L'\r' || c == L'\n') break;
        if ((!mFont || mFont->HasGlyph(c)) && mEditListener->AllowChar(mId, c)) pasted += c;
      }
      if (hasSelection) deleteSelection();
      mString.insert(Position(std::clamp(mCursorPos, 0, Length(mString))), pasted);
      mCursorPos += Length(pasted);
      mHilitePos = -1;
      undo = true;
    }
  } else if (character == char_undo) {
    // Swapping makes a second undo bring the change back. The undo flag stays false, or the end of
    // the method would overwrite the state just stored.
    std::swap(mString, mUndoString);
    std::swap(mCursorPos, mUndoCursor);
    std::swap(mHilitePos, mUndoHilitePos);
    mLastModifyIdx = -1;
    keepSelection = true;
  } else if (key == key_backspace) {
    if (!mString.empty()) {
      if (hasSelection) {
        deleteSelection();
      } else {
        if (mCursorPos > 0 && mCursorPos <= Length(mString)) mString.erase(Position(mCursorPos - 1), 1);
        // At the start of the text this gives -1, which the clamp after the branches puts back to
        // 0.
        --mCursorPos;
        // A run of backspaces shares one undo state. At cursor 5 the index becomes 3; the next
        // one, at cursor 4, matches 3 + 1 and keeps the older state.
        undo = oldCursor != mLastModifyIdx + 1;
        mLastModifyIdx = oldCursor - 2;
      }
    }
  } else if (key == key_enter) {
    mEditListener->EditWidgetText(mId, mString);
  } else if (key == key_end) {
    mCursorPos = Length(mString);
  } else if (key == key_home) {
    mCursorPos = 0;
  } else if (key == key_left) {
    // Skips what separates the words, then the word itself: in "one two" the cursor goes from 7 to
    // 4.
    if (control) {
      while (mCursorPos > 0 && mCursorPos <= length && !IsPartOfWord(display[Position(mCursorPos - 1)])) --mCursorPos;
      while (mCursorPos > 0 && mCursorPos <= length && IsPartOfWord(display[Position(mCursorPos - 1)])) --mCursorPos;
    } else if (shift || mHilitePos == -1) {
      --mCursorPos;
    } else {
      // Without shift, an arrow key closes the selection at the end it points to.
      mCursorPos = std::min(mCursorPos, mHilitePos);
    }
  } else if (key == key_right) {
    if (control) {
      // Stops one short of the next word, and the step below completes the move: in "one two" from
      // 0 to 3 here, then to 4.
      while (mCursorPos >= 0 && mCursorPos < length - 1 && IsPartOfWord(display[Position(mCursorPos + 1)]))
        ++mCursorPos;
      while (mCursorPos >= 0 && mCursorPos < length - 1 && !IsPartOfWord(display[Position(mCursorPos + 1)]))
        ++mCursorPos;
    }
    if (shift || mHilitePos == -1) {
      ++mCursorPos;
    } else if (mCursorPos < mHilitePos) {
      mCursorPos = mHilitePos;
    }
  } else if (key == key_delete) {
    if (!mString.empty()) {
      if (hasSelection) {
        deleteSelection();
      } else if (mCursorPos >= 0 && mCursorPos < Length(mString)) {
        mString.erase(Position(mCursorPos), 1);
        // The cursor stays in place while deleting forward, so a run is recognised by the same
        // position.
        undo = mCursorPos != mLastModifyIdx;
        mLastModifyIdx = mCursorPos;
      }
    }
  } else if (character != 0) {
    // A letter the font lacks would show as another one: refused.
    if (mFont && mFont->HasGlyph(character) && mEditListener->AllowChar(mId, character)) {
      if (hasSelection) {
        deleteSelection();
        mLastModifyIdx = mCursorPos;
      } else {
        // Typing at 3 sets the index to 3, and the next character at 4 continues the run, so that
        // one undo removes them together. Moving the cursor elsewhere starts a new run.
        undo = mCursorPos != mLastModifyIdx + 1;
        mLastModifyIdx = mCursorPos;
      }
      mCursorPos = std::clamp(mCursorPos, 0, Length(mString));
      mString.insert(Position(mCursorPos), 1, character);
      ++mCursorPos;
      mHilitePos = -1;
      // Scrolls one character at a time while typing, before the bigger steps of the call near the
      // end can apply.
      FocusCursor(false);
    } else {
      keepSelection = true;
    }
  }

  // A limit of -1 means none. The cuts come before the cursor is clamped, since they can leave it
  // past the end.
  if (mMaxChars != -1 && Length(mString) > mMaxChars) mString.resize(Position(std::max(mMaxChars, 0)));
  EnforceMaxPixels();
  mCursorPos = std::clamp(mCursorPos, 0, Length(mString));
  if (mCursorPos != oldCursor) {
    // A moved cursor is shown at once and for a full blink period.
    mBlinkAcc = 0;
    mShowingCursor = true;
  }
  FocusCursor(true);
  // A selection end cut away by the limits is no longer part of the text.
  if (mHilitePos > Length(mString)) mHilitePos = Length(mString);
  if (!keepSelection || mHilitePos == mCursorPos) mHilitePos = -1;
  // The listener judges the text as the limits left it, even after a mere cursor move. The undo
  // state is stored only for accepted text.
  if (!mEditListener->AllowText(mId, mString)) {
    mString = oldString;
    mCursorPos = oldCursor;
    mHilitePos = oldHilite;
  } else if (undo) {
    mUndoString = oldString;
    mUndoCursor = oldCursor;
    mUndoHilitePos = oldHilite;
  }
  MarkDirty();
}

void EditWidget::MarkDirty() {
  if (mParent == nullptr) {
    mDirty = true;
  } else if (GetColor(edit_color_background).mAlpha == 255) {
    mParent->MarkDirty(this);
  } else {
    mParent->MarkDirtyFull(this);
  }
}

void EditWidget::PlaceSystemCaret() {
  // This platform has no system caret for pen input to follow; the place is
  // kept for an input method to read.
  const auto origin = GetAbsPos();
  const int width = mWidgetManager != nullptr && mWidgetManager->mApp != nullptr ? mWidgetManager->mApp->mWidth : 0;
  const int height = mWidgetManager != nullptr && mWidgetManager->mApp != nullptr ? mWidgetManager->mApp->mHeight : 0;
  // The lower bound is applied last and wins: an application width of 800 turns x = 900 into 790,
  // and without an application the result is 10.
  mSystemCaretX = std::max(10, std::min(origin.x, width - 10));
  mSystemCaretY = std::max(10, std::min(origin.y, height - 10));
}

bool EditWidget::TabletPC() const {
  return mWidgetManager != nullptr && mWidgetManager->mApp != nullptr && mWidgetManager->mApp->mTabletPC;
}

void EditWidget::Update() {
  Widget::Update();
  if (!mHasFocus) return;
  if (TabletPC()) PlaceSystemCaret();
  // A delay of 40 switches the cursor on every 41st update.
  if (++mBlinkAcc > mBlinkDelay) {
    mShowingCursor = !mShowingCursor;
    mBlinkAcc = 0;
    MarkDirty();
  }
}

void EditWidget::GotFocus() {
  Widget::GotFocus();
  if (TabletPC()) PlaceSystemCaret();
  mShowingCursor = true;
  mBlinkAcc = 0;
  MarkDirty();
}

void EditWidget::LostFocus() {
  Widget::LostFocus();
  mShowingCursor = false;
  MarkDirty();
}

void EditWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  // A narrower widget may have left the cursor outside the visible part.
  FocusCursor(false);
}

bool EditWidget::WantsFocus() { return true; }

void EditWidget::MouseEnter() { SetAppCursor(cursor_text); }

void EditWidget::MouseLeave() { SetAppCursor(cursor_arrow); }

void EditWidget::MouseDown(int x, int y, int /*button*/, int clickCount) {
  mHilitePos = -1;
  mCursorPos = GetCharAt(x, y);
  if (clickCount > 1) {
    // Tells MouseUp to select the word again, in case a drag changed the selection in between.
    mHilitingWord = true;
    HiliteWord();
  }
  MarkDirty();
  FocusCursor(false);
}

void EditWidget::MouseDrag(int x, int y) {
  // The anchor is set by the first drag step, at the position where MouseDown put the cursor.
  if (mHilitePos == -1) mHilitePos = mCursorPos;
  mCursorPos = GetCharAt(x, y);
  MarkDirty();
  FocusCursor(false);
}

void EditWidget::MouseUp(int x, int y, int /*button*/, int /*clickCount*/) {
  if (mHilitePos == mCursorPos) mHilitePos = -1;
  if (mHilitingWord) {
    mHilitePos = -1;
    mCursorPos = GetCharAt(x, y);
    mHilitingWord = false;
    HiliteWord();
  }
  MarkDirty();
}

void EditWidget::Draw(Graphics* g) {
  if (!mFont) {
    AppHooks* app = mWidgetManager != nullptr ? mWidgetManager->mApp : nullptr;
    if (app == nullptr) app = AppHooks::Current();
    mFont.reset(new SysFont(app, "Arial Unicode MS", 10, edit_charset, false, false, false));
  }
  const std::wstring& display = GetDisplayString();
  const int left = std::clamp(mLeftPos, 0, Length(display));
  const std::wstring shown = display.substr(Position(left));
  const int fontHeight = mFont->GetHeight();
  // The baseline: a height of 20 with a font 12 high and an ascent of 10 gives 4 + 10 = 14.
  const int textY = (mHeight - fontHeight) / 2 + mFont->GetAscent();

  g->SetColor(GetColor(edit_color_background));
  g->FillRect(0, 0, mWidth, mHeight);

  Graphics text(g);
  text.SetFont(mFont);
  text.ClipRect(4, 0, mWidth - 8, mHeight);
  text.SetColor(GetColor(edit_color_text));
  text.DrawString(shown, 4, textY);

  int cursorX = DisplayWidth(0, mCursorPos) - DisplayWidth(0, left);
  // Without a selection the cursor is drawn as a selection 2 pixels wide: a cursor at 30 gives the
  // strip from 30 to 32.
  int selectionX = mHilitePos == -1 ? cursorX + 2 : DisplayWidth(0, mHilitePos) - DisplayWidth(0, left);
  if (!mShowingCursor) cursorX += 2;  // a collapsed selection then has no width
  cursorX = std::clamp(cursorX, 0, std::max(mWidth - 8, 0));
  selectionX = std::clamp(selectionX, 0, std::max(mWidth - 8, 0));
  Graphics selection(g);
  selection.SetFont(mFont);
  // The same text is drawn again at the same place but clipped to the strip, so just the part
  // inside the selection changes colour.
  selection.ClipRect(4 + std::min(cursorX, selectionX), (mHeight - fontHeight) / 2, std::abs(selectionX - cursorX),
                     fontHeight);
  if (mHasFocus || mDrawSelOverride) {
    selection.SetColor(GetColor(edit_color_selection));
    selection.FillRect(0, 0, mWidth, mHeight);
    selection.SetColor(GetColor(edit_color_selected_text));
  } else {
    selection.SetColor(GetColor(edit_color_text));
  }
  selection.DrawString(shown, 4, textY);

  g->SetColor(GetColor(edit_color_outline));
  g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

}  // namespace Lark
