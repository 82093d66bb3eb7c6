#include "framework/debug/crash_reporter_windows.h"

#include <chrono>
#include <thread>
#include <vector>

#include "framework/app/string_conversion.h"
#include "framework/debug/crash_reporter_canvas.h"
#include "platform/window/display.h"
#include "platform/window/pixel_window.h"

namespace Lark {

namespace {

using nurax::platform::PixelWindow;
using nurax::platform::PixelWindowEvent;

constexpr const char* details_header_text =
    "Please help out by providing as much information as you can about this crash.";
constexpr std::uint32_t face_color = 0xFFF0F0F0;
constexpr std::uint32_t field_color = 0xFFFFFFFF;
constexpr std::uint32_t frame_color = 0xFF808080;
constexpr std::uint32_t window_text_color = 0xFF000000;
constexpr auto poll_period = std::chrono::milliseconds(20);

// Font heights as the original's points give them at 96 dots an inch.
struct Faces {
  SysFontFace normal;  // Tahoma 8
  SysFontFace bold;    // Tahoma 10 bold
  SysFontFace header;  // Arial 9 bold
  bool Open() {
    // Only a face that fails to open is missing; fontconfig always offers one.
    return normal.Open("Tahoma", 11, false, false, false) && bold.Open("Tahoma", 13, true, false, false) &&
           header.Open("Arial", 12, true, false, false);
  }
};

bool Inside(const Rect& rect, int x, int y) {
  return x >= rect.mX && y >= rect.mY && x < rect.mX + rect.mWidth && y < rect.mY + rect.mHeight;
}

// The text without its last character (UTF-8); a line end goes whole.
void EraseLastCharacter(std::string& text) {
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
    text.resize(text.size() - 2);
    return;
  }
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((byte & 0xC0) != 0x80) return;
  }
}

std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

class DetailsWindow {
 public:
  DetailsWindow(PixelWindow& window, const Faces& faces) : mWindow(window), mFaces(faces) {}

  std::optional<std::string> Run() {
    Draw();
    for (;;) {
      while (const std::optional<PixelWindowEvent> event = mWindow.poll()) {
        switch (event->kind) {
          case PixelWindowEvent::Kind::close:
            return std::nullopt;
          case PixelWindowEvent::Kind::text:
            Add(event->text);
            break;
          case PixelWindowEvent::Kind::key:
            if (event->key == PixelWindowEvent::Key::backspace) EraseLastCharacter(mText);
            if (event->key == PixelWindowEvent::Key::enter) Add("\r\n");
            break;
          case PixelWindowEvent::Kind::click:
            if (Inside(continue_button, event->x, event->y)) return mText;
            if (Inside(abort_button, event->x, event->y)) return std::nullopt;
            break;
        }
        Draw();
      }
      std::this_thread::sleep_for(poll_period);
    }
  }

 private:
  static constexpr Rect header_field{8, 8, 384, 84};
  static constexpr Rect text_field{8, 92, 384, 168};
  static constexpr Rect continue_button{8, 268, 188, 24};
  static constexpr Rect abort_button{204, 268, 188, 24};

  void Add(const std::string& text) {
    if (CharacterCount(mText) + CharacterCount(text) <= crash_user_text_limit) mText += text;
  }

  void Draw() {
    CrashCanvas canvas(mWindow.pixels(), mWindow.width(), mWindow.height());
    canvas.Fill(Rect(0, 0, mWindow.width(), mWindow.height()), face_color);
    int y = header_field.mY + 4;
    for (const std::wstring& line : WrapText(mFaces.header, StringToWString(details_header_text), 376)) {
      canvas.Text(mFaces.header, header_field.mX + 4, y, line, window_text_color, header_field);
      y += mFaces.header.Height() + 2;
    }
    canvas.Fill(text_field, field_color);
    canvas.Frame(text_field, frame_color);
    // The end of the text stays in sight, with the caret after it.
    const std::vector<std::wstring> lines = WrapText(mFaces.normal, StringToWString(mText) + L"|", 372);
    const int lineHeight = mFaces.normal.Height() + 1;
    const auto shown = static_cast<std::size_t>((text_field.mHeight - 8) / lineHeight);
    const std::size_t first = lines.size() > shown ? lines.size() - shown : 0;
    const Rect inside(text_field.mX + 1, text_field.mY + 1, text_field.mWidth - 2, text_field.mHeight - 2);
    y = text_field.mY + 4;
    for (std::size_t i = first; i < lines.size(); ++i, y += lineHeight) {
      canvas.Text(mFaces.normal, text_field.mX + 6, y, lines[i], window_text_color, inside);
    }
    canvas.Button(mFaces.header, continue_button, L"Continue");
    canvas.Button(mFaces.header, abort_button, L"Abort");
    mWindow.present();
  }

  PixelWindow& mWindow;
  const Faces& mFaces;
  std::string mText;
};

class SdlCrashReporterWindows : public CrashReporterWindows {
 public:
  explicit SdlCrashReporterWindows(std::unique_ptr<Faces> faces) : mFaces(std::move(faces)) {}

  std::optional<std::string> AskDetails() override {
    std::unique_ptr<PixelWindow> window =
        PixelWindow::open(crash_details_title, crash_details_width, crash_details_height);
    // No window after all: as without a display.
    if (!window) return CrashReporterWindows::AskDetails();
    return DetailsWindow(*window, *mFaces).Run();
  }

  void ShowProgress() override {
    mProgress = PixelWindow::open(crash_progress_title, crash_progress_width, crash_progress_height);
    mSeconds = -1;
    if (mProgress) DrawProgress(0);
  }

  void HideProgress() override { mProgress.reset(); }

  bool KeepWaiting(int elapsedMs) override {
    if (!mProgress) return true;
    while (const std::optional<PixelWindowEvent> event = mProgress->poll()) {
      if (event->kind == PixelWindowEvent::Kind::close) return false;
      if (event->kind == PixelWindowEvent::Kind::click && Inside(progress_abort_button, event->x, event->y)) {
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
    if (seconds == mSeconds) return;
    mSeconds = seconds;
    CrashCanvas canvas(mProgress->pixels(), mProgress->width(), mProgress->height());
    canvas.Fill(Rect(0, 0, mProgress->width(), mProgress->height()), face_color);
    canvas.Text(mFaces->bold, progress_text.mX, progress_text.mY + 4, StringToWString(PleaseWaitText(seconds)),
                window_text_color, progress_text);
    canvas.Button(mFaces->normal, progress_abort_button, L"Abort");
    mProgress->present();
  }

  std::unique_ptr<Faces> mFaces;
  std::unique_ptr<PixelWindow> mProgress;
  int mSeconds = -1;
};

}  // namespace

std::unique_ptr<CrashReporterWindows> MakeCrashReporterWindows() {
  auto faces = std::make_unique<Faces>();
  if (!nurax::platform::video_available() || !faces->Open()) return std::make_unique<CrashReporterWindows>();
  return std::make_unique<SdlCrashReporterWindows>(std::move(faces));
}

std::string PleaseWaitText(int seconds) {
  std::string text = "Please Wait";
  for (int i = 0; i < seconds % 10; ++i) text += " .";
  return text;
}

}  // namespace Lark
