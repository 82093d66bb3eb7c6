// A bitmap font made of layers of glyph images from a font descriptor: the
// layers that apply to the point size, scale and tags are prepared as
// active layers, rendered for the size when it differs from the layer's.
#pragma once

#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "framework/graphics/font.h"
#include "framework/graphics/fonts/font_data.h"

namespace Lark {

class AppHooks;
class Image;

using RectPage = std::array<Rect, 256>;

class ActiveFontLayer {
 public:
  ActiveFontLayer() = default;
  ActiveFontLayer(const ActiveFontLayer& other);
  ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;

  const FontLayer* mBaseLayer = nullptr;
  boost::shared_ptr<Image> mLayerImage;
  bool mOwnsScaledImage = false;
  // A page exists exactly where the base layer has one.
  std::array<std::unique_ptr<RectPage>, 256> mRectPages;
};

// The source rectangle of c, with the page fallback of FindCharData; null
// where that finds nothing.
const Rect* FindCharRect(const ActiveFontLayer& layer, wchar_t c);

class ImageFont : public Font {
 public:
  // Loads the descriptor at path; a failed load gives a font without layers.
  ImageFont(AppHooks* app, const std::string& path);
  // One layer on the given glyph image, which the font takes over; the
  // caller fills its character data.
  explicit ImageFont(Image* image);
  ImageFont(const ImageFont& other);
  ImageFont& operator=(const ImageFont&) = delete;
  ~ImageFont() override;

  int GetMemorySize() override;
  int StringWidth(const std::wstring& text) override;
  int CharWidth(wchar_t c) override;
  int CharWidthKern(wchar_t c, wchar_t prev) override;
  // A width, and a layer that holds c in its own page.
  bool HasGlyph(wchar_t c) override;
  void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override;
  std::unique_ptr<Font> Duplicate() override;

  virtual void GenerateActiveFontLayers();
  // y is the baseline. rects receives one rectangle per glyph drawn, width
  // the advance of the string; both optional.
  virtual void DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip,
                            std::vector<Rect>* rects, int* width);
  virtual void DrawStringExA(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip,
                             std::vector<Rect>* rects, int* width);
  virtual int CharWidthA(char c);
  virtual int CharWidthKernA(char c, char prev);
  virtual int StringWidthA(const std::string& text);
  virtual void DrawStringA(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip);
  virtual void SetPointSize(int pointSize);
  virtual int GetPointSize();
  virtual void SetScale(double scale);
  virtual int GetDefaultPointSize();
  virtual bool AddTag(const std::string& tag);
  virtual bool RemoveTag(const std::string& tag);
  virtual bool HasTag(const std::string& tag);
  virtual std::wstring GetDefine(const std::string& name);
  virtual void Prepare();

  // Replaces the data by a fresh load of the same file.
  void ReloadFontData();

  FontData* mData = nullptr;
  int mCurrentPointSize = 0;
  std::vector<std::wstring> mActiveTags;
  bool mLayersReady = false;
  std::list<ActiveFontLayer> mActiveLayers;
  double mScaleFactor = 1.0;

 private:
  void MakeScaledImage(ActiveFontLayer& active, const FontLayer& layer, double n, double d);
};

// Each byte b is the character b.
std::wstring ByteChars(const std::string& text);

}  // namespace Lark
