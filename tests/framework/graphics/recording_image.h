// A destination image for the drawing-context tests: it draws nothing and
// logs every drawing slot it receives as one line of text, with the images
// named by their file path, and which Graphics was current at each call.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "framework/graphics/image.h"
#include "framework/matrix3.h"

namespace Lark {

// Every override takes one fresh line from Log and writes its arguments in call order, separated
// by blanks. None calls the base class, so the log is the only effect. Tests compare these lines
// as whole strings, so a change to a separator or a field breaks their expectations.
class RecordingImage : public Image {
 public:
  RecordingImage(int width, int height) {
    // Only the size is set; no pixel storage is made here.
    mWidth = width;
    mHeight = height;
  }

  void FillRect(const Rect& rect, const Color& color, int drawMode) override {
    Log() << "FillRect " << R(rect) << ' ' << C(color) << ' ' << drawMode;
  }
  void DrawRect(const Rect& rect, const Color& color, int drawMode) override {
    Log() << "DrawRect " << R(rect) << ' ' << C(color) << ' ' << drawMode;
  }
  void DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode) override {
    // The coordinates use the stream's default format of six significant digits: 10.0 is logged as
    // 10 and 0.5 as 0.5.
    Log() << "DrawLine " << startX << ',' << startY << ' ' << endX << ',' << endY << ' ' << C(color) << ' ' << drawMode;
  }
  void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override {
    Log() << "Blt " << N(image) << ' ' << x << ',' << y << ' ' << R(srcRect) << ' ' << C(color) << ' ' << drawMode;
  }
  void BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
            int drawMode) override {
    // The word "clip" is joined straight to the rectangle, as in "clip(0,0,32,32)", which tells it
    // apart from the source rectangle before it.
    Log() << "BltF " << N(image) << ' ' << x << ',' << y << ' ' << R(srcRect) << " clip" << R(clip) << ' ' << C(color)
          << ' ' << drawMode;
  }
  void BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode, double angle, float centerX, float centerY) override {
    Log() << "BltRotated " << N(image) << ' ' << x << ',' << y << ' ' << R(srcRect) << " clip" << R(clip) << ' '
          << C(color) << ' ' << drawMode << " angle " << angle << " centre " << centerX << ',' << centerY;
  }
  void StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode, bool fastStretch) override {
    // The stretch flag leaves a trailing " fast" only when set; a line without it means false.
    Log() << "StretchBlt " << N(image) << ' ' << R(destRect) << ' ' << R(srcRect) << " clip" << R(clip) << ' '
          << C(color) << ' ' << drawMode << (fastStretch ? " fast" : "");
  }
  void BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                 int drawMode, const Rect& srcRect, bool blend) override {
    // Only the first two rows of the matrix are logged, row by row, so a difference in the third
    // row does not show in the text.
    Log() << "BltMatrix " << N(image) << ' ' << x << ',' << y << " m" << matrix.m[0][0] << ',' << matrix.m[0][1] << ','
          << matrix.m[0][2] << ',' << matrix.m[1][0] << ',' << matrix.m[1][1] << ',' << matrix.m[1][2] << " clip"
          << R(clip) << ' ' << C(color) << ' ' << drawMode << ' ' << R(srcRect) << (blend ? " linear" : "");
  }
  void BltTrianglesTex(Image* texture, const TriVertex* vertices, int numTriangles, const Rect& clip,
                       const Color& color, int drawMode, float tx, float ty, bool blend) override {
    Triangles("BltTrianglesTex", texture, vertices, numTriangles, clip, color, drawMode, tx, ty, blend);
  }
  void BltTrianglesTex3D(Image* texture, const TriVertex* vertices, int numTriangles, const Rect& clip,
                         const Color& color, int drawMode, float tx, float ty, bool blend) override {
    Triangles("BltTrianglesTex3D", texture, vertices, numTriangles, clip, color, drawMode, tx, ty, blend);
  }
  void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override {
    Log() << "BltMirror " << N(image) << ' ' << x << ',' << y << ' ' << R(srcRect) << ' ' << C(color) << ' '
          << drawMode;
  }
  void StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                        int drawMode, bool fastStretch) override {
    Log() << "StretchBltMirror " << N(image) << ' ' << R(destRect) << ' ' << R(srcRect) << " clip" << R(clip) << ' '
          << C(color) << ' ' << drawMode << (fastStretch ? " fast" : "");
  }
  void begin_draw() override { Log() << "begin_draw"; }
  void end_draw() override { Log() << "end_draw"; }

  // The log so far, emptied.
  std::vector<std::string> Take() {
    // Copies the text out before both lists are emptied, so a second call straight after returns
    // nothing. Read `callers` before calling this, as its entries are dropped too.
    std::vector<std::string> taken;
    for (auto& line : lines) taken.push_back(line.str());
    lines.clear();
    callers.clear();
    return taken;
  }

  // One stream per call, at the same index as its entry in `callers`. The streams are still open
  // for writing, so use str() to read a line without taking it.
  std::vector<std::ostringstream> lines;
  std::vector<Graphics*> callers;  // get_graphics() at each call

 private:
  // Adds to both lists together, which keeps their indexes in step. The reference points into
  // `lines` and holds only until the next call adds an element, so finish one line before starting
  // another.
  std::ostringstream& Log() {
    callers.push_back(get_graphics());
    return lines.emplace_back();
  }
  void Triangles(const char* slot, Image* texture, const TriVertex* vertices, int numTriangles, const Rect& clip,
                 const Color& color, int drawMode, float tx, float ty, bool blend) {
    // Of the vertices only the x of the first is logged, or -1 for a null array. A pointer that is
    // not null must therefore lead to at least one vertex, even when numTriangles is 0.
    Log() << slot << ' ' << N(texture) << ' ' << (vertices ? vertices[0].x : -1) << ' ' << numTriangles << " clip"
          << R(clip) << ' ' << C(color) << ' ' << drawMode << " t" << tx << ',' << ty << (blend ? " linear" : "");
  }
  // Gives position then size, not two corners: a 32 x 16 rectangle at 4,8 becomes "(4,8,32,16)".
  static std::string R(const Rect& r) {
    std::ostringstream text;
    text << '(' << r.mX << ',' << r.mY << ',' << r.mWidth << ',' << r.mHeight << ')';
    return text.str();
  }
  // Uses a stream of its own so that std::hex does not carry over to the numbers logged after the
  // colour. There is no padding: a packed value of 0x00000A0B is logged as "a0b".
  static std::string C(const Color& c) {
    std::ostringstream text;
    text << std::hex << static_cast<unsigned>(c.ToInt());
    return text.str();
  }
  // A null image is logged as "null", while one with an empty path leaves nothing between the
  // blanks. Give test images distinct paths if the log has to tell them apart.
  static std::string N(const Image* image) { return image ? image->mFilePath : "null"; }
};

}  // namespace Lark
