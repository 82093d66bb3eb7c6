/*
 * Runs the reporter's dialogs as blocking event loops over a pixel window, with a message box to
 * fall back on. MakeCrashReporterWindows chooses between the base class and the one with real
 * windows, which owns the opened faces and lends them to each dialog. ErrorWindow and
 * DetailsWindow live for one call: they draw, wait for an event, and return the user's choice. The
 * progress window instead stays open between ShowProgress and HideProgress and is served by
 * repeated KeepWaiting calls.
 */
#include "framework/debug/crash_reporter_windows.h"

#include <vector>

#include "framework/app/string_conversion.h"
#include "framework/debug/crash_reporter_dialog.h"
#include "platform/message_box.h"
#include "platform/window/display.h"
#include "platform/window/pixel_window.h"

namespace Lark {

namespace {

using nurax::platform::PixelWindow;
using nurax::platform::PixelWindowEvent;

constexpr const char* error_header_text = "An unexpected error has occured!";
constexpr const char* details_header_text =
    "Please help out by providing as much information as you can about this crash.";
// The field's text stays clear of its frame; in the error window, of the
// scroll bar too.
constexpr int field_text_width = crash_text_field.mWidth - 12;
// The field without its one-pixel frame on either side; it limits the drawing, while
// field_text_width limits the wrapping.
constexpr int field_inside_width = crash_text_field.mWidth - 2;

// The text without its last character (UTF-8); a line end goes whole.
void EraseLastCharacter(std::string& text) {
  // Enter adds both characters at once, so one backspace has to take both away.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
    text.resize(text.size() - 2);
    return;
  }
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    // UTF-8 continuation bytes have the form 10xxxxxx, so bytes are removed until the first one of
    // another form has gone. For "é" (C3 A9), A9 is dropped and the loop goes on, then C3 is
    // dropped and ends it.
    if ((byte & 0xC0) != 0x80) return;
  }
}

// Counts the bytes that are not UTF-8 continuation bytes, which is one for each code point; a CR
// LF pair counts as two.
std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// "Fatal Error!": the report in a read-only field with a scroll bar, and
// "Send Report" beside "Close Now" (or "Close Now" alone).
class ErrorWindow {
 public:
  // The report does not change, so it is wrapped once here and only drawn again on scrolling. The
  // window and the faces are held by reference and must outlive this object.
  ErrorWindow(PixelWindow& window, const CrashFaces& faces, const std::string& report, bool offerSend)
      : mWindow(window),
        mFaces(faces),
        mLines(WrapText(faces.fixed, StringToWString(report), field_text_width - CrashScrollBar::width)),
        mOfferSend(offerSend) {
    mScroll.SetLines(mLines.size(), CrashFieldRows(faces.fixed));
  }

  // True on "Send Report".
  bool Run() {
    Draw();
    for (;;) {
      const PixelWindowEvent event = mWindow.wait();
      // An end asked from outside closes as "Close Now" does.
      if (event.kind == PixelWindowEvent::Kind::close || event.kind == PixelWindowEvent::Kind::end) return false;
      if (event.kind != PixelWindowEvent::Kind::click) continue;
      // The check of mOfferSend is needed because the wide "Close Now" button also covers the left
      // button's area.
      if (mOfferSend && crash_left_button.Contains(event.x, event.y)) return true;
      if (CloseButton().Contains(event.x, event.y)) return false;
      // Nothing else in this window changes its look, so other clicks cause no redraw.
      if (mScroll.Click(event.x, event.y)) Draw();
    }
  }

 private:
  void Draw() {
    CrashCanvas canvas(mWindow.pixels(), mWindow.width(), mWindow.height());
    std::vector<CrashButton> buttons;
    if (mOfferSend) buttons.push_back({crash_left_button, L"Send Report"});
    buttons.push_back({CloseButton(), L"Close Now"});
    DrawCrashDialog(canvas, mFaces, StringToWString(error_header_text), buttons);
    DrawCrashFieldLines(canvas, mFaces.fixed, mLines, mScroll.First(), field_inside_width - CrashScrollBar::width);
    mScroll.Draw(canvas, mFaces.header);
    // The drawing so far went only into the window's pixel buffer; it is presented once, when
    // complete.
    mWindow.present();
  }

  // Across the foot when it is the only button.
  Rect CloseButton() const { return mOfferSend ? crash_right_button : crash_wide_button; }

  PixelWindow& mWindow;
  const CrashFaces& mFaces;
  std::vector<std::wstring> mLines;
  bool mOfferSend;
  CrashScrollBar mScroll;
};

// "Error Details": the user's text, its end kept in sight, with "Continue"
// and "Abort".
class DetailsWindow {
 public:
  DetailsWindow(PixelWindow& window, const CrashFaces& faces) : mWindow(window), mFaces(faces) {}

  // Returns the text on "Continue", even when it is empty, and no value on "Abort" or closing, so
  // a caller must not treat the two alike. Each event that does not end the loop is followed by a
  // redraw.
  std::optional<std::string> Run() {
    Draw();
    for (;;) {
      const PixelWindowEvent event = mWindow.wait();
      switch (event.kind) {
        case PixelWindowEvent::Kind::close:
        case PixelWindowEvent::Kind::end:
          return std::nullopt;
        case PixelWindowEvent::Kind::text:
          Add(event.text);
          break;
        case PixelWindowEvent::Kind::key:
          if (event.key == PixelWindowEvent::Key::backspace) EraseLastCharacter(mText);
          if (event.key == PixelWindowEvent::Key::enter) Add("\r\n");
          break;
        case PixelWindowEvent::Kind::click:
          if (crash_left_button.Contains(event.x, event.y)) return mText;
          if (crash_right_button.Contains(event.x, event.y)) return std::nullopt;
          break;
      }
      Draw();
    }
  }

 private:
  // Takes a piece of text whole or not at all, so a paste that is too long is refused, not
  // shortened. At 8190 characters one more letter fits, but Enter, which counts as two, does not.
  void Add(const std::string& text) {
    if (CharacterCount(mText) + CharacterCount(text) <= crash_user_text_limit) mText += text;
  }

  void Draw() {
    const CrashButton buttons[] = {{crash_left_button, L"Continue"}, {crash_right_button, L"Abort"}};
    CrashCanvas canvas(mWindow.pixels(), mWindow.width(), mWindow.height());
    DrawCrashDialog(canvas, mFaces, StringToWString(details_header_text), buttons);
    // The end of the text stays in sight, with the caret after it.
    const std::vector<std::wstring> lines = WrapText(mFaces.normal, StringToWString(mText) + L"|", field_text_width);
    const std::size_t rows = CrashFieldRows(mFaces.normal);
    // The comparison comes before the subtraction because the sizes are unsigned and would wrap
    // around for a text shorter than the field.
    DrawCrashFieldLines(canvas, mFaces.normal, lines, lines.size() > rows ? lines.size() - rows : 0,
                        field_inside_width);
    mWindow.present();
  }

  PixelWindow& mWindow;
  const CrashFaces& mFaces;
  std::string mText;
};

// Opens a window for each dialog and closes it when the call returns. When a window cannot be
// opened, the base class's answer is used for that call.
class SdlCrashReporterWindows : public CrashReporterWindows {
 public:
  explicit SdlCrashReporterWindows(std::unique_ptr<CrashFaces> faces) : mFaces(std::move(faces)) {}

  bool ShowError(const std::string& report, bool offerSend) override {
    std::unique_ptr<PixelWindow> window = PixelWindow::open(crash_error_title, crash_dialog_width, crash_dialog_height);
    // No window after all: as without a display.
    if (!window) return CrashReporterWindows::ShowError(report, offerSend);
    return ErrorWindow(*window, *mFaces, report, offerSend).Run();
  }

  std::optional<std::string> AskDetails() override {
    std::unique_ptr<PixelWindow> window =
        PixelWindow::open(crash_details_title, crash_dialog_width, crash_dialog_height);
    // No window after all: as without a display.
    if (!window) return CrashReporterWindows::AskDetails();
    return DetailsWindow(*window, *mFaces).Run();
  }

  void ShowProgress() override {
    mProgress = PixelWindow::open(crash_progress_title, crash_progress_width, crash_progress_height);
    // DrawProgress skips a second it has already drawn; -1 matches none, so a newly opened window
    // gets its first picture even on a second showing.
    mSeconds = -1;
    if (mProgress) DrawProgress(0);
  }

  void HideProgress() override { mProgress.reset(); }

  bool KeepWaiting(int elapsedMs) override {
    // Without a window there is no one to abort, so the upload goes on.
    if (!mProgress) return true;
    // Empties the event queue on each call, so that an abort is seen at once even behind other
    // events.
    while (const std::optional<PixelWindowEvent> event = mProgress->poll()) {
      if (event->kind == PixelWindowEvent::Kind::close || event->kind == PixelWindowEvent::Kind::end) return false;
      if (event->kind == PixelWindowEvent::Kind::click && progress_abort_button.Contains(event->x, event->y)) {
        return false;
      }
    }
    DrawProgress(elapsedMs / 1000);
    return true;
  }

 private:
  static constexpr Rect progress_text{24, 10, 224, 24};
  static constexpr Rect progress_abort_button{72, 36, 96, 22};

  void DrawProgress(int seconds) {
    // KeepWaiting comes many times a second, but the text changes only once: 1000 to 1999 ms all
    // give second 1 and one drawing.
    if (seconds == mSeconds) return;
    mSeconds = seconds;
    CrashCanvas canvas(mProgress->pixels(), mProgress->width(), mProgress->height());
    canvas.Fill(Rect(0, 0, mProgress->width(), mProgress->height()), crash_face_color);
    canvas.Text(mFaces->bold, progress_text.mX, progress_text.mY + 4, StringToWString(PleaseWaitText(seconds)),
                crash_text_color, progress_text);
    canvas.Button(mFaces->normal, progress_abort_button, L"Abort");
    mProgress->present();
  }

  std::unique_ptr<CrashFaces> mFaces;
  std::unique_ptr<PixelWindow> mProgress;
  int mSeconds = -1;
};

}  // namespace

bool CrashReporterWindows::ShowError(const std::string& report, bool /*offerSend*/) {
  nurax::platform::MessageBoxRequest request;
  request.title = crash_error_title;
  request.text = std::string(error_header_text) + "\n\n" + report;
  request.icon = nurax::platform::MessageBoxIcon::error;
  // The box offers no choice to send, so its result is dropped and the answer is "not sent"
  // whatever `offerSend` says.
  static_cast<void>(nurax::platform::show_message_box(request));
  return false;
}

std::unique_ptr<CrashReporterWindows> MakeCrashReporterWindows() {
  auto faces = std::make_unique<CrashFaces>();
  // The display is checked first, so no font is opened without one. One missing face is enough to
  // fall back to the message box.
  if (!nurax::platform::video_available() || !faces->Open()) return std::make_unique<CrashReporterWindows>();
  return std::make_unique<SdlCrashReporterWindows>(std::move(faces));
}

std::string PleaseWaitText(int seconds) {
  std::string text = "Please Wait";
  // 3 and 13 seconds both give "Please Wait . . .", and 10 gives no dots.
  for (int i = 0; i < seconds % 10; ++i) text += " .";
  return text;
}

}  // namespace Lark
