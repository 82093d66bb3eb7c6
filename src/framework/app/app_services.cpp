// The smaller services of LarkAppBase: web pages, the product version, the
// crash report's text and the clipboard.
#include <algorithm>
#include <cctype>
#include <sstream>

#include "framework/app/app_clipboard.h"
#include "framework/app/lark_app_base.h"
#include "framework/app/product_version.h"
#include "framework/app/str_format.h"
#include "platform/window/shell.h"
#include "platform/window/window.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// Only web pages are opened: never a file or a program a caller names.
bool IsWebAddress(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace

std::string LarkAppBase::GetProductVersion(const std::string& /*path*/) { return app_product_version; }

bool LarkAppBase::OpenURL(const std::string& url, bool shutdownAfter) {
  // A second request while the browser starts would open a second window.
  if (mURLPending && mPendingURL == url) return true;
  mShutdownAfterURL = shutdownAfter;
  mURLPending = true;
  mPendingURL = url;
  mURLOpenTime = mClock->GetTickCount();
  if (!IsWebAddress(url) || ShellExecuteA(mHWnd, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL) <= 32) {
    URLOpenFailed(url);
    return false;
  }
  return true;
}

std::string LarkAppBase::GetCrashInfoText() {
  const std::uint32_t seconds = (mClock->GetTickCount() - mStartTick) / 1000;
  std::ostringstream threadId;
  threadId << std::hex << std::uppercase << mPrimaryThreadId;
  return "Product: " + mProductName + "\r\n" + "Version: " + mProductVersion + "\r\n" + "Time Loaded: " +
         StrFormat("%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                   static_cast<int>(seconds % 60)) +
         "\r\nFullscreen: " + (mWindowed ? "No" : "Yes") + "\r\nPrimary ThreadId: " + threadId.str() + "\r\n";
}

void LarkAppBase::PrepareForCrashReport() {
  // The setting stays as the user chose it; only the music stops.
  if (mMusicInterface) mMusicInterface->SetVolume(0);
  if (mHWnd != nullptr) ShowWindow(mHWnd, SW_HIDE);
  mCrashed = true;
  ApplyCursor();
}

void LarkAppBase::CopyToClipboard(const std::string& text) {
  // A played demo's clipboard is the recording's.
  if (IsPlayingDemo()) return;
  WriteClipboardText(mHWnd, text);
}

std::string LarkAppBase::ReadClipboardText() {
  std::string text = IsPlayingDemo() ? std::string() : ReadLiveClipboardText(mHWnd);
  mDemo->SyncDemoString(text);
  return text;
}

}  // namespace Lark
