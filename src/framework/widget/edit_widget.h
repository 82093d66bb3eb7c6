// Lark::EditWidget, the framework's one-line text input: caret, selection,
// scrolling, masking, limits, clipboard, word moves, grouped undo, and a
// listener that can veto keys, characters and whole texts.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <string>
#include <utility>

#include "framework/widget/widget.h"

namespace Lark {

class Font;

class EditListener {
 public:
  EditListener() = default;
  EditListener(const EditListener&) = default;
  EditListener& operator=(const EditListener&) = default;
  virtual ~EditListener() = default;

  // Enter was pressed.
  virtual void EditWidgetText(int /*id*/, const std::wstring& /*text*/) {}
  virtual bool AllowKey(int /*id*/, int /*key*/) { return true; }
  // Typing and paste.
  virtual bool AllowChar(int /*id*/, wchar_t /*character*/) { return true; }
  // False undoes the edit.
  virtual bool AllowText(int /*id*/, const std::wstring& /*text*/) { return true; }
};

// Colour table entries of an edit widget.
inline constexpr int edit_color_background = 0;
inline constexpr int edit_color_outline = 1;
inline constexpr int edit_color_text = 2;
inline constexpr int edit_color_selection = 3;
inline constexpr int edit_color_selected_text = 4;

class EditWidget : public Widget {
 public:
  using Widget::MarkDirty;
  using Widget::MouseDown;
  using Widget::MouseUp;
  using Widget::Resize;

  // The listener is required.
  EditWidget(int id, EditListener* listener);
  ~EditWidget() override;

  // key: a key code with character 0, or 0 with a typed character.
  virtual void ProcessKey(int key, wchar_t character);
  virtual void HiliteWord();
  virtual void SetFont(const boost::shared_ptr<Font>& font, const boost::shared_ptr<Font>& widthCheckFont);
  // Selects the whole new text, so that typing replaces it.
  virtual void SetText(const std::wstring& text, bool resetScroll);
  virtual bool IsPartOfWord(wchar_t character);
  virtual int GetCharAt(int x, int y);
  virtual void FocusCursor(bool bigJump);

  void MarkDirty() override;
  void Update() override;
  void Draw(Graphics* g) override;
  void Resize(int x, int y, int width, int height) override;
  void GotFocus() override;
  void LostFocus() override;
  void KeyChar(wchar_t character) override;
  void KeyDown(int key) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseUp(int x, int y, int button, int clickCount) override;
  void MouseDrag(int x, int y) override;
  bool WantsFocus() override;

  // width -1: the maximum pixels.
  void AddWidthCheckFont(const boost::shared_ptr<Font>& font, int width);
  void EnforceMaxPixels();
  // The text, or its mask when a password character is set.
  const std::wstring& GetDisplayString();
  void PlaceSystemCaret();

  std::int32_t mId;
  std::wstring mString;
  std::wstring mPasswordDisplayString;
  boost::shared_ptr<Font> mFont;
  std::list<std::pair<boost::shared_ptr<Font>, std::int32_t>> mWidthCheckList;
  EditListener* mEditListener;
  bool mShowingCursor = false;
  bool mDrawSelOverride = false;
  bool mHilitingWord = false;
  std::int32_t mCursorPos = 0;
  std::int32_t mHilitePos = -1;  // the other end of the selection; -1 none
  std::int32_t mBlinkAcc = 0;
  std::int32_t mBlinkDelay = 40;
  std::int32_t mLeftPos = 0;     // first visible character
  std::int32_t mMaxChars = -1;   // -1: no limit
  std::int32_t mMaxPixels = -1;  // 0 or less: no limit
  wchar_t mPasswordChar = 0;
  std::wstring mUndoString;
  std::int32_t mUndoCursor = 0;
  std::int32_t mUndoHilitePos = 0;
  std::int32_t mLastModifyIdx = 0;  // groups runs of typing, backspaces or deletes into one undo step
  // Where the system caret would follow the field (pen input).
  std::int32_t mSystemCaretX = 0;
  std::int32_t mSystemCaretY = 0;

 private:
  int Width(const std::wstring& text) const;
  bool TabletPC() const;
  // Width of the display string's characters [from, to).
  int DisplayWidth(int from, int to);
};

}  // namespace Lark
