// Lark::Widget: a tree node with the properties of a visible element
// (visibility, enabled, focus, press and hover state, colours, insets, tab
// neighbours) and the event handlers every concrete widget overrides.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/color.h"
#include "framework/widget/widget_container.h"

namespace Lark {

class Image;

// Key codes the widgets look at (Windows virtual keys).
inline constexpr int widget_key_tab = 9;
inline constexpr int widget_key_shift = 16;
inline constexpr int widget_key_control = 17;

class Widget : public WidgetContainer {
 public:
  Widget() = default;
  ~Widget() override;

  void Update() override;

  virtual void OrderInManagerChanged();
  virtual void SetVisible(bool visible);
  // Quadruples r, g, b, a.
  virtual void SetColors(const int colors[][4], int count);
  // Triples r, g, b; alpha 255.
  virtual void SetColors(const int colors[][3], int count);
  virtual void SetColor(int index, const Color& color);
  virtual Color GetColor(int index, const Color& defaultColor);
  virtual const Color& GetColor(int index);
  virtual void SetDisabled(bool disabled);
  virtual void SetHandCursor(bool hand);
  virtual void Resize(const Rect& rect);
  virtual void Resize(int x, int y, int width, int height);
  virtual void Move(int x, int y);
  virtual bool WantsFocus();
  virtual void DrawOverlay(Graphics* g, int priority);
  virtual void DrawOverlay(Graphics* g);
  virtual void GotFocus();
  virtual void LostFocus();
  virtual void KeyChar(wchar_t character);
  virtual void KeyDown(int key);
  virtual void KeyUp(int key);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void MouseMove(int x, int y);
  // button: 0 left, 1 right, 2 middle.
  virtual void MouseDown(int x, int y, int button, int clickCount);
  // The signed count: 1 and 2 left, -1 and -2 right, 3 middle.
  virtual void MouseDown(int x, int y, int clickCount);
  virtual void MouseUp(int x, int y, int button, int clickCount);
  virtual void MouseUp(int x, int y, int clickCount);
  virtual void MouseUp(int x, int y);
  virtual void MouseDrag(int x, int y);
  virtual void MouseWheel(int delta);
  // False for transparent points, which the hit test passes through.
  virtual bool IsPointVisible(int x, int y);
  virtual Rect WriteCenteredLineShadowed(Graphics* g, int y, const std::wstring& text, const Color& textColor,
                                         const Color& shadowColor, const nurax::math::Point2<int>& shadowOffset);
  virtual Rect WriteCenteredLine(Graphics* g, int y, const std::wstring& text);
  virtual int WriteString(Graphics* g, const std::wstring& text, int x, int y, int width, int justification, bool draw,
                          int offset, int length);
  virtual int WriteWordWrapped(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing,
                               int justification);
  virtual int GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing);
  virtual int GetNumDigits(int number);
  virtual void WriteNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing);
  // In parent coordinates.
  virtual bool Contains(int x, int y);
  virtual Rect GetInsetRect();
  // Run once when the widget becomes live, and when it is taken down.
  virtual void Activated();
  virtual void Deactivated();

  void ActivateTree();
  void DeactivateTree();

  // Always on: the text operations let the text carry colour codes.
  static const bool mWriteColoredString;

  bool mVisible = true;
  bool mMouseVisible = true;
  bool mDisabled = false;
  bool mHasFocus = false;
  bool mIsDown = false;
  bool mIsOver = false;
  bool mHasTransparencies = false;
  std::vector<Color> mColors;
  std::int32_t mMouseInsetLeft = 0;
  std::int32_t mMouseInsetTop = 0;
  std::int32_t mMouseInsetRight = 0;
  std::int32_t mMouseInsetBottom = 0;
  bool mDoFinger = false;
  bool mWantsFocus = false;
  Widget* mTabPrev = nullptr;
  Widget* mTabNext = nullptr;
  bool mActive = false;

 protected:
  // The application's cursor, when the widget is in a tree.
  void SetAppCursor(int cursor);
};

}  // namespace Lark
