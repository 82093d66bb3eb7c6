// The drawing context: a destination image, the current drawing state with a
// stack of saved states, and the operations that translate, clip and hand
// each primitive to one of the destination's drawing slots.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/graphics_state.h"
#include "framework/tri_vertex.h"

namespace Lark {

class Matrix3;
class Transform;

// Every operation first makes this the destination's current Graphics
// (Image::get_graphics), so the Direct3D images can read the render state
// during the slot call. Source images that are views are drawn from their
// parent with the source rectangle moved by the view's offset, one level
// deep, except by DrawImageMatrix and the triangle draws.
class Graphics : public GraphicsState {
 public:
  // Begins drawing on the destination at once; without one it draws into
  // the EmptyImage.
  explicit Graphics(Image* destination = nullptr);
  // The whole state of `other` with an empty stack; never begins or ends
  // drawing on its own.
  explicit Graphics(const Graphics* other);
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  // Ends drawing when it was begun.
  virtual ~Graphics();

  // A copy made by the copying constructor; null when memory runs out.
  [[nodiscard]] std::unique_ptr<Graphics> Create() const;

  // Both idempotent.
  void begin_draw();
  void end_draw();

  void PushState();
  // Nothing when the stack is empty.
  void PopState();

  void ClearClipRect();
  // Intersects the clip with the translated rectangle; the scale is not
  // applied, and a disjoint rectangle leaves the clip (0, 0, 0, 0).
  void ClipRect(int x, int y, int width, int height);

  void FillRect(int x, int y, int width, int height);
  void FillRect(const Rect& rect);
  // The outline covers width + 1 columns and height + 1 rows.
  void DrawRect(int x, int y, int width, int height);
  void DrawRect(const Rect& rect);
  void DrawLine(int startX, int startY, int endX, int endY);
  // Clips the line to the clip rectangle; false when nothing is left. The
  // end points may come back in the other order.
  [[nodiscard]] bool ClipLine(double& startX, double& startY, double& endX, double& endY) const;
  // x is the left end of the text, y its baseline; nothing without a font.
  void DrawString(const std::wstring& text, int x, int y);

  // The integer point forms honour the scale: they stretch the source.
  void DrawImage(Image* image, int x, int y);
  // Nothing when the source reaches past the image.
  void DrawImage(Image* image, int x, int y, const Rect& srcRect);
  void DrawImage(const boost::shared_ptr<Image>& image, int x, int y);
  void DrawImage(const boost::shared_ptr<Image>& image, int x, int y, const Rect& srcRect);
  // The whole image stretched into (x, y, width, height).
  void DrawImage(Image* image, int x, int y, int width, int height);
  void DrawImage(Image* image, const Rect& destRect, const Rect& srcRect);
  // Flipped left to right when `mirror` is set.
  void DrawImageMirror(Image* image, int x, int y, const Rect& srcRect, bool mirror);
  void DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror);
  void DrawImageF(Image* image, float x, float y);
  void DrawImageF(Image* image, float x, float y, const Rect& srcRect);
  void DrawImageF(const boost::shared_ptr<Image>& image, float x, float y);
  // The angle in radians about a centre relative to the source rectangle;
  // a null source is the whole image.
  void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                         const Rect* srcRect = nullptr);
  // About the centre of the source.
  void DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect* srcRect = nullptr);
  void DrawImageRotated(Image* image, int x, int y, double angle, const Rect* srcRect = nullptr);
  void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                        const Rect* srcRect = nullptr);
  void DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x, float y);
  // The image or the source rectangle centred on the transform's origin
  // placed at (x, y).
  void DrawImageTransform(Image* image, const Transform& transform, float x, float y);
  void DrawImageTransform(Image* image, const Transform& transform, const Rect& srcRect, float x, float y);
  // Three vertices per triangle, moved by the translation in the slot.
  void DrawTrianglesTex(Image* texture, const TriVertex* vertices, int numTriangles);
  void DrawTrianglesTex3D(Image* texture, const TriVertex* vertices, int numTriangles);
  // Corners once at their size; edges and centre tiled, cut at the far end.
  void DrawImageNineGrid(const Rect& srcRect, const Rect& destRect, Image* image);
  void DrawImageNineGrid(const Rect& destRect, Image* image);

  // Text with ^RRGGBB^ colour codes (when mWriteColoredString is set),
  // justified in `width`: 0 centres, 1 aligns right, anything else leaves
  // it at x. Writes the characters [offset, offset + length), a negative
  // length meaning up to the end. `oldColor` (0xAARRGGBB, -1 for the colour
  // at the call) is what a ^oldclr^ code returns to. Returns the width.
  // Colour changes made while drawing stay in this Graphics.
  int WriteString(const std::wstring& text, int x, int y, int width = -1, int justification = -1, bool draw = true,
                  int offset = 0, int length = -1, int oldColor = -1);
  // Breaks the text into lines within rect's width, from its top; returns
  // the height used. `lineSpacing` -1 is the font's; no character at or
  // after `maxChars` is written (negative: all). `lastWidth`, when given,
  // is read as the indent of the first line and receives the width of the
  // last line.
  int WriteWordWrapped(const Rect& rect, const std::wstring& text, int lineSpacing = -1, int justification = -1,
                       int* maxWidth = nullptr, int maxChars = -1, int* lastWidth = nullptr);
  // The height WriteWordWrapped would use, measured without drawing.
  int GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing = -1, int* maxWidth = nullptr);

 private:
  // The destination with this as its current Graphics.
  Image* Destination();
  // The colour handed to image slots.
  const Color& ImageColor() const;
  // t(translation + coordinate): the sum truncated toward zero.
  int TranslatedX(int x) const;
  int TranslatedY(int y) const;

  std::vector<GraphicsState> mStateStack;  // last pushed at the back
  bool mBegun = false;
};

}  // namespace Lark
