/*
 * Wraps a text into lines once and draws them as often as needed. layout splits the text and
 * measures the block; a changed text, a font or a resize drops the lines, and drawing or a query
 * builds them again through ensure_layout. Colour, mode, alignments, visible length and fade are
 * read only while drawing, so they change without a new layout. draw walks the lines from the top
 * and spends two character counts, first the visible ones, then the fading group.
 */
#include "lark/gui/text_spot.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "foundation/profile/profile.h"
#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/rect.h"

namespace nurax::lark {

struct TextSpot::Record {
  TextSpot* owner;
  std::wstring text;
  boost::shared_ptr<Lark::Font> font;
  Lark::Color color{0, 0, 0, 255};
  int mode = 0;
  int horizontal_alignment = 0;
  int vertical_alignment = 0;
  int visible_length = 0;
  int reveal_count = 0;
  float reveal_progress = 0.5f;
  math::Dimensions2<int> text_size;
  math::Point2<int> paragraph_offset;
  bool laid_out = false;
  std::vector<Line> lines;

  explicit Record(TextSpot* spot) : owner(spot) {}

  // text_size keeps its old value here, so it must be read only after ensure_layout.
  void drop_layout() {
    lines.clear();
    laid_out = false;
  }
  void ensure_layout() {
    if (!laid_out) layout();
  }
  void layout();
  int line_x(int line_width) const;
  void draw(Lark::Graphics& g);
};

namespace {

// The search resumes behind the inserted text, so a replacement is not scanned again. The searched
// string must not be empty, or the loop would not end.
void replace_all(std::wstring& text, const std::wstring& what, const std::wstring& with) {
  for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

std::size_t index(int i) { return static_cast<std::size_t>(i); }

}  // namespace

// Walks the characters once and closes a line when the next one no longer fits. With characters 10
// wide and a width of 40, "aa bb" reaches 50 at the last b, breaks at the space and stores "aa";
// the rest, "bb", is appended after the loop.
void TextSpot::Record::layout() {
  lines.clear();
  text_size = {};
  // Without a font laid_out stays false, so the layout is tried again at the next query; until a
  // font is set the size is zero.
  if (!font) return;
  laid_out = true;
  Lark::Font& f = *font;
  const int width = owner->dimensions().width;
  const int n = static_cast<int>(text.size());
  int start = -1;  // the last character that ended a line
  int last_space = -1;
  int dx = paragraph_offset.x;
  int dy = 0;
  // Clearing both offsets after each line limits them to the first line of a paragraph. dy starts
  // at 0, so the first paragraph is indented but not moved down.
  const auto append = [&](int from, int count) {
    lines.push_back({text.substr(index(from), index(count)), dx, dy});
    dx = 0;
    dy = 0;
  };
  for (int i = 0; i < n; ++i) {
    const wchar_t c = text[index(i)];
    if (c == L' ') last_space = i;
    if (c == L'\n') {
      append(start + 1, i - start - 1);
      dx = paragraph_offset.x;
      dy = paragraph_offset.y;
      // The break itself belongs to no line; when it is the last character, start + 1 equals n and
      // no empty line follows.
      start = i;
      last_space = -1;
      continue;
    }
    // The line is measured as one string, because adding up single character widths would miss the
    // kerning.
    const int candidate = f.StringWidth(text.substr(index(start + 1), index(i - start))) + dx;
    // A character too wide on its own stays on the line it starts, so it
    // gets a line of its own rather than an empty line before it.
    const bool alone = start + 1 == i && last_space == -1;
    if (candidate > width && !alone) {
      if (last_space != -1) {
        // The space that allows the break is dropped.
        append(start + 1, last_space - start - 1);
        start = last_space;
        last_space = -1;
      } else {
        // The overflowing character starts the next line.
        append(start + 1, i - start - 1);
        start = i - 1;
      }
    } else if (i == n - 1) {
      append(start + 1, i - start);
      start = i;
    }
  }
  // A break made on the last character leaves its tail.
  if (start + 1 < n) append(start + 1, n - start - 1);

  const int spacing = f.GetLineSpacingOffset();
  for (const Line& line : lines) {
    text_size.width = std::max(text_size.width, line.dx + f.StringWidth(line.text));
    text_size.height += f.GetHeight() + spacing + line.dy;
  }
  if (!lines.empty()) text_size.height -= spacing;
}

// Mode 0 places the lines by the widest one, so they share a left edge; the other modes use each
// line's own width. In a spot 100 wide with a block of 60, alignment 1 starts 20 from the left; in
// mode 1 a line of 40 starts at 30.
int TextSpot::Record::line_x(int line_width) const {
  const SpotRect& r = owner->rect();
  const int width = r.right - r.left;
  if (mode == 0) {
    if (horizontal_alignment == 1) return r.left + (width - text_size.width) / 2;
    if (horizontal_alignment == 2) return r.left + width - text_size.width;
    return r.left;
  }
  if (mode == 1) return r.left + (width - line_width) / 2;
  return r.left + width - line_width;
}

void TextSpot::Record::draw(Lark::Graphics& g) {
  Lark::Font& f = *font;
  const SpotRect& r = owner->rect();
  const int height = r.bottom - r.top;
  int y = r.top + f.GetAscent();
  if (vertical_alignment == 1) {
    y += (height - text_size.height) / 2;
  } else if (vertical_alignment == 2) {
    y += height - text_size.height;
  }
  const Lark::Rect clip(static_cast<int>(static_cast<float>(r.left) + g.mTransX),
                        static_cast<int>(static_cast<float>(r.top) + g.mTransY), r.right - r.left + 1, height + 1);
  Lark::Color fade = color;
  // The product is cut to a whole number: 0.5 of 255 gives 127.
  fade.mAlpha = static_cast<int>(reveal_progress * static_cast<float>(color.mAlpha));
  const auto draw_part = [&](int x, const std::wstring& part, const Lark::Color& in) {
    if (!part.empty()) f.DrawString(&g, x, y, part, in, clip);
  };

  int visible = visible_length;
  int reveal = reveal_count;
  // With 3 visible and 4 fading over the lines "ab" and "cdef", "ab" and "c" are drawn in full
  // colour and "def" faded, which leaves 1 fading character for the next line.
  for (const Line& line : lines) {
    if (visible == 0 && reveal == 0) break;
    const int length = static_cast<int>(line.text.size());
    int x = line_x(f.StringWidth(line.text)) + line.dx;
    y += line.dy;
    std::wstring rest = line.text;
    bool whole = false;
    if (visible > 0 && visible >= length) {
      draw_part(x, line.text, color);
      visible -= length;
      whole = true;
    } else if (visible > 0) {
      const std::wstring shown = line.text.substr(0, index(visible));
      draw_part(x, shown, color);
      rest = line.text.substr(index(visible));
      // The kerned width less the plain width of the next character is the kerning between the
      // two, so the tail starts where it would in the undivided line.
      x += f.StringWidth(shown) + f.CharWidthKern(rest.front(), shown.back()) - f.CharWidth(rest.front());
      visible = 0;
    }
    if (!whole && reveal > 0 && !rest.empty()) {
      const int rest_length = static_cast<int>(rest.size());
      if (reveal >= rest_length) {
        draw_part(x, rest, fade);
        reveal -= rest_length;
      } else {
        draw_part(x, rest.substr(0, index(reveal)), fade);
        reveal = 0;
      }
    }
    y += f.GetHeight() + f.GetLineSpacingOffset();
  }
}

TextSpot::TextSpot() : record_(std::make_unique<Record>(this)) {}

TextSpot::~TextSpot() = default;

void TextSpot::set_text(const std::wstring& text) {
  Record& r = *record_;
  if (text == r.text) return;
  r.text = text;
  replace_all(r.text, L"\\n", L"\n");
  replace_all(r.text, L"&quot;", L"\"");
  replace_all(r.text, L"\\t", L"    ");
  r.drop_layout();
  // Taken after the replacements because they change the length: a backslash-n shrinks from two
  // characters to one.
  r.visible_length = static_cast<int>(r.text.size());
}

const std::wstring& TextSpot::text() const { return record_->text; }

void TextSpot::set_font(const boost::shared_ptr<Lark::Font>& font) {
  record_->font = font;
  record_->drop_layout();
}

const boost::shared_ptr<Lark::Font>& TextSpot::font() const { return record_->font; }

void TextSpot::set_color(const Lark::Color& color) {
  const ProfileScope scope("TextSpotProp::set_color");
  record_->color = color;
}

const Lark::Color& TextSpot::color() const { return record_->color; }

void TextSpot::set_mode(int mode) { record_->mode = mode; }

void TextSpot::set_horizontal_alignment(int alignment) { record_->horizontal_alignment = alignment; }

void TextSpot::set_vertical_alignment(int alignment) { record_->vertical_alignment = alignment; }

void TextSpot::set_paragraph_offset(const math::Point2<int>& offset) { record_->paragraph_offset = offset; }

void TextSpot::set_visible_length(int length) { record_->visible_length = length; }

void TextSpot::set_reveal_position(int count, float progress) {
  record_->reveal_count = count;
  record_->reveal_progress = progress;
}

int TextSpot::visible_length() const { return record_->visible_length; }

int TextSpot::reveal_count() const { return record_->reveal_count; }

float TextSpot::reveal_progress() const { return record_->reveal_progress; }

unsigned TextSpot::line_count() const {
  if (!record_->text.empty()) record_->ensure_layout();
  return static_cast<unsigned>(record_->lines.size());
}

std::wstring TextSpot::line_text(unsigned index) const {
  if (!record_->text.empty()) record_->ensure_layout();
  return index < record_->lines.size() ? record_->lines[index].text : std::wstring();
}

math::Point2<int> TextSpot::line_offset(unsigned index) const {
  if (!record_->text.empty()) record_->ensure_layout();
  if (index >= record_->lines.size()) return {};
  const Line& line = record_->lines[index];
  return {line.dx, line.dy};
}

math::Dimensions2<int> TextSpot::text_dimensions() const {
  record_->ensure_layout();
  return record_->text_size;
}

void TextSpot::fit_to_text() {
  record_->ensure_layout();
  // Resizing drops the lines: the next query wraps at the new width.
  set_dimensions(record_->text_size);
}

void TextSpot::on_draw(Lark::Graphics* g) {
  const ProfileScope scope("TextSpot::on_draw");
  Record& r = *record_;
  // Record::draw dereferences the font without a check of its own, so this test has to come first.
  if (g == nullptr || r.text.empty() || !r.font) return;
  r.ensure_layout();
  r.draw(*g);
}

void TextSpot::on_resized() { record_->drop_layout(); }

}  // namespace nurax::lark
