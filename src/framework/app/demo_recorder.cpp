/*
 * Records what reaches the program as a bit stream and replays it at the same update counts. A
 * header holds 4 bits of updates since the previous record, a short flag and a kind of 1 or 5
 * bits; the payload has no overall length, so writer and reader must agree bit for bit. In
 * playback one header is read ahead and held until its update comes. ProcessDemo then replays the
 * record, unless an operation has claimed it through TakeDue. While a question is open,
 * ProcessDemo hands it live input instead.
 */
#include "framework/app/demo_recorder.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <limits>
#include <utility>

#include "framework/app/app_log.h"
#include "framework/app/lark_app_base.h"
#include "framework/app/rand.h"
#include "framework/app/str_format.h"
#include "platform/random.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// The fast-forward keys '4' to '9': that many milliseconds before the end.
constexpr int jump_back_ms[] = {120000, 90000, 60000, 30000, 10000, 5000};

// The signed click count of a button message (1 and 2 left, -1 and -2
// right, 3 middle) and whether it went down; false for other messages.
bool MouseButtonOf(UINT kind, int& code, bool& down) {
  // A double click counts as a press, as its message stands in for the second button-down message.
  down = kind == WM_LBUTTONDOWN || kind == WM_LBUTTONDBLCLK || kind == WM_RBUTTONDOWN || kind == WM_RBUTTONDBLCLK ||
         kind == WM_MBUTTONDOWN;
  switch (kind) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      code = 1;
      return true;
    case WM_LBUTTONDBLCLK:
      code = 2;
      return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      code = -1;
      return true;
    case WM_RBUTTONDBLCLK:
      code = -2;
      return true;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      code = 3;
      return true;
    default:
      return false;
  }
}

bool IsLiveInput(UINT kind) {
  switch (kind) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
      return true;
    default:
      // The range relies on the move and button messages having consecutive numbers.
      return kind >= WM_MOUSEMOVE && kind <= WM_MBUTTONUP;
  }
}

// File values are unsigned 32-bit: an update number above the int range becomes the largest int
// here rather than a negative one.
int ClampToInt(long long value) {
  return static_cast<int>(
      std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

DemoRecorder::DemoRecorder(LarkAppBase& app) : mApp(app) {}

// Loading mode suspends both recording and playback, so a demo holds nothing of it.
bool DemoRecorder::Recording() const { return mApp.mRecording && !mApp.mLoadingMode; }
bool DemoRecorder::Playing() const { return mApp.mPlaying && !mApp.mLoadingMode; }

// Recording -------------------------------------------------------------------

void DemoRecorder::WriteDemoTimingInfo() {
  // Four bits count to 15, so longer gaps are bridged by fillers. After 40 updates two fillers of
  // 15 are written and the actual record carries the remaining 10.
  while (mApp.mUpdateCount - mLastRecordUpdate > 15) {
    mBuffer.WriteNumBits(15, 4);
    mBuffer.WriteNumBits(0, 1);
    // A filler has no payload; Replay passes over it, and only its 15 updates count.
    mBuffer.WriteNumBits(demo_filler, 5);
    mLastRecordUpdate += 15;
  }
  // The count only falls back after loading mode, which records nothing.
  mBuffer.WriteNumBits(std::max(0, mApp.mUpdateCount - mLastRecordUpdate), 4);
  // This never moves back, which keeps it equal to the sum of the counts written, the same sum
  // ReadDemoHeader builds up.
  mLastRecordUpdate = std::max(mLastRecordUpdate, mApp.mUpdateCount);
}

// A long header takes 10 bits: 4 for the count, 1 for the form and 5 for the kind. The payload has
// to follow at once.
void DemoRecorder::WriteDemoRecordHeader(int kind) {
  WriteDemoTimingInfo();
  mBuffer.WriteNumBits(0, 1);
  mBuffer.WriteNumBits(kind, 5);
}

// A short header takes 6 bits and has room for two kinds only: mouse moves and mouse buttons.
void DemoRecorder::WriteShortRecordHeader(int kind) {
  WriteDemoTimingInfo();
  mBuffer.WriteNumBits(1, 1);
  mBuffer.WriteNumBits(kind, 1);
}

void DemoRecorder::RecordMessage(const DeferredMessage& message) {
  const UINT kind = message.mMessage;
  const bool fromOurWindow = message.mWindow == mApp.mHWnd || message.mWindow == mApp.mInvisHWnd;
  if (kind >= WM_MOUSEMOVE && kind <= WM_MBUTTONUP) {
    int x = GET_X_LPARAM(message.mLParam);
    int y = GET_Y_LPARAM(message.mLParam);
    // Coordinates are recorded after remapping, and Replay gives them to the widgets without
    // remapping them again.
    mApp.mWidgetManager->RemapMouse(x, y);
    const int dx = x - mLastMouseX;
    const int dy = y - mLastMouseY;
    // The widgets get a move with every mouse message, moved or not, so the
    // player needs one too: an unmoved mouse is a short move of (0, 0).
    {
      // Six signed bits hold -32 to 31. A step of 31 fits, while 32 would be read back as -32, so
      // it takes the long form.
      if (std::abs(dx) < 32 && std::abs(dy) < 32) {
        WriteShortRecordHeader(demo_short_mouse_move);
        mBuffer.WriteNumBits(dx, 6);
        mBuffer.WriteNumBits(dy, 6);
        mLastMouseX = x;
        mLastMouseY = y;
      } else {
        // Twelve bits are read back unsigned, so an x of -1 returns as 4095. The position kept
        // below is masked in the same way; otherwise the next short move would start from
        // different places in recording and playback.
        WriteDemoRecordHeader(demo_mouse_move);
        mBuffer.WriteNumBits(x, 12);
        mBuffer.WriteNumBits(y, 12);
        // What the player will read back.
        mLastMouseX = x & 0xFFF;
        mLastMouseY = y & 0xFFF;
      }
    }
    int code = 0;
    bool down = true;
    if (!MouseButtonOf(kind, code, down)) return;
    // The button record carries no position: the player uses that of the move written just before
    // it. That move has already used up the updates, so the count here is 0.
    WriteShortRecordHeader(demo_short_mouse_button);
    mBuffer.WriteNumBits(down ? 1 : 0, 1);
    // The codes run from -2 to 3, within the -4 to 3 of three signed bits.
    mBuffer.WriteNumBits(code, 3);
    return;
  }
  switch (kind) {
    case WM_ACTIVATEAPP:
      if (message.mWindow != mApp.mHWnd) return;
      WriteDemoRecordHeader(demo_activate);
      mBuffer.WriteNumBits(message.mWParam != 0 ? 1 : 0, 1);
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      WriteDemoRecordHeader(kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN ? demo_key_down : demo_key_up);
      mBuffer.WriteNumBits(static_cast<std::int32_t>(message.mWParam & 0xFF), 8);
      break;
    case WM_CHAR:
      WriteDemoRecordHeader(demo_char);
      // The flag tells the reader that 16 bits follow rather than 8.
      mBuffer.WriteNumBits(1, 1);
      mBuffer.WriteNumBits(static_cast<std::int32_t>(message.mWParam & 0xFFFF), 16);
      break;
    case WM_CLOSE:
      if (fromOurWindow) WriteDemoRecordHeader(demo_close);
      break;
    case WM_MOUSEWHEEL:
      WriteDemoRecordHeader(demo_wheel);
      // Whole notches are stored, so a delta of -240 becomes -2 and anything below one notch
      // becomes 0.
      mBuffer.WriteNumBits(GET_WHEEL_DELTA_WPARAM(message.mWParam) / WHEEL_DELTA, 8);
      break;
    case WM_MOUSEHOVER:
      if (fromOurWindow) {
        int x = GET_X_LPARAM(message.mLParam);
        int y = GET_Y_LPARAM(message.mLParam);
        mApp.mWidgetManager->RemapMouse(x, y);
        WriteDemoRecordHeader(demo_hover);
        mBuffer.WriteNumBits(x, 12);
        mBuffer.WriteNumBits(y, 12);
      }
      break;
    case WM_MOUSELEAVE:
      if (fromOurWindow) WriteDemoRecordHeader(demo_leave);
      break;
    default:
      break;
  }
}

// The fields have to keep the order and types that Replay reads for demo_screen_mode. The refresh
// rate has one byte, so only its low 8 bits are kept.
void DemoRecorder::RecordScreenMode() {
  WriteDemoRecordHeader(demo_screen_mode);
  mBuffer.WriteBoolean(mApp.mWindowed);
  mBuffer.WriteByte(static_cast<std::uint8_t>(mApp.mRefreshRate));
  mBuffer.WriteLong(mApp.mFullWidth);
  mBuffer.WriteLong(mApp.mFullHeight);
  mBuffer.WriteLong(mApp.mWidth);
  mBuffer.WriteLong(mApp.mHeight);
  mBuffer.WriteLong(mApp.mScreenOffset.x);
  mBuffer.WriteLong(mApp.mScreenOffset.y);
  mBuffer.WriteBoolean(mApp.mCenterGameArea);
}

void DemoRecorder::RecordRegistryRead(bool success, std::uint32_t type, const std::uint8_t* data,
                                      std::uint32_t length) {
  WriteDemoRecordHeader(demo_registry_read);
  // A value the player could not take back is recorded as a failed read.
  const bool kept =
      success && length <= static_cast<std::uint32_t>(max_demo_record_bytes) && (data != nullptr || length == 0);
  // A failed read is this single 0 bit. After a 1 come type, length and bytes, in the order
  // TakeRegistryRead and SkipPayload expect.
  mBuffer.WriteNumBits(kept ? 1 : 0, 1);
  if (!kept) return;
  mBuffer.WriteLong(static_cast<std::int32_t>(type));
  mBuffer.WriteLong(static_cast<std::int32_t>(length));
  mBuffer.WriteBytes(data, static_cast<std::int32_t>(length));
}

void DemoRecorder::RecordRegistryWrite(bool success) {
  WriteDemoRecordHeader(demo_registry_write);
  mBuffer.WriteNumBits(success ? 1 : 0, 1);
}

void DemoRecorder::RecordUpdateTime(int ms) {
  WriteDemoRecordHeader(demo_update_time);
  mBuffer.WriteLong(ms);
}

void DemoRecorder::WriteOnRequest() {
  // The filler carries the stream up to the current update. Without it playback could end at the
  // last earlier record.
  WriteDemoRecordHeader(demo_filler);
  WriteDemoFile();
}

// Keeps the finished image between calls and appends only what the stream has gained. The view
// points into mCrashImage, so the next call may invalidate it. With 100 stream bytes kept and 130
// recorded, from is 99, and bytes 99 to 129 are copied.
std::string_view DemoRecorder::GetCrashDemoBytes() const {
  const DemoFileContents head = FileContentsWithoutStream();
  const auto length = static_cast<std::size_t>(mBuffer.GetDataLen());
  const std::string prefix = DemoFileHead(head, static_cast<std::uint32_t>(length));
  const std::uint8_t* bytes = mBuffer.GetDataPtr();
  const std::size_t kept = mCrashImage.size() > mCrashHeadSize ? mCrashImage.size() - mCrashHeadSize : 0;
  // The last byte kept may have gained bits since.
  std::size_t from = 0;
  // A head of the same size is overwritten in place. Another size would shift the stream behind
  // it, so the image is then built anew with from at 0.
  if (prefix.size() == mCrashHeadSize) {
    from = std::min(kept, length);
    if (from > 0) --from;
    mCrashImage.replace(0, prefix.size(), prefix);
  } else {
    mCrashImage = prefix;
    mCrashHeadSize = prefix.size();
  }
  // This also cuts off the last kept byte, which the append below brings back in its present
  // state.
  mCrashImage.resize(mCrashHeadSize + from);
  if (bytes != nullptr) mCrashImage.append(reinterpret_cast<const char*>(bytes) + from, length - from);
  return mCrashImage;
}

DemoFileContents DemoRecorder::FileContentsWithoutStream() const {
  DemoFileContents contents;
  contents.mRandSeed = mApp.mRandSeed;
  contents.mProductVersion = mApp.mProductVersion;
  contents.mMarkers = mMarkers;
  contents.mDataBlocks = mDataBlocks;
  contents.mSettings = SettingsWithShared();
  contents.mEndUpdate = static_cast<std::uint32_t>(mApp.mUpdateCount);
  return contents;
}

nurax::StrMap DemoRecorder::SettingsWithShared() const {
  nurax::StrMap settings = mSettings;
  if (mSharedSettings != nullptr) {
    // The shared entries are set after the recorder's own, so that they are the last word on a key
    // found in both.
    for (const auto& [key, value] : *mSharedSettings) settings.set(key.c_str(), value);
  }
  return settings;
}

void DemoRecorder::UnshareSettings() {
  // The merge needs the shared map, so it has to come before the pointer is dropped.
  mSettings = SettingsWithShared();
  mSharedSettings = nullptr;
}

void DemoRecorder::WriteDemoFile() {
  if (!mApp.mRecording) return;
  DemoFileContents contents = FileContentsWithoutStream();
  const std::uint8_t* bytes = mBuffer.GetDataPtr();
  if (bytes != nullptr) contents.mStream.assign(bytes, bytes + mBuffer.GetDataLen());
  // Writing never fails the caller: the writer logged why.
  if (!WriteDemoFileContents(mApp.mDemoFileName, contents)) return;
}

// One call serves both directions: recording stores the buffer's bytes, playback replaces them
// with the stored ones. The call therefore has to come at the same update in both. When no block
// is due, the buffer stays as it is.
void DemoRecorder::SyncDemoBlock(Buffer& buffer) {
  if (Recording()) {
    WriteDemoRecordHeader(demo_block);
    mBuffer.WriteLong(buffer.GetDataLen());
    mBuffer.WriteBytes(buffer.GetDataPtr(), buffer.GetDataLen());
    return;
  }
  if (!Playing() || mApp.mDemoEndedByClose) return;
  if (!TakeDue(demo_block)) {
    app_warning_log.message() << "the demo has no block due at update " << mApp.mUpdateCount;
    return;
  }
  const std::optional<std::int32_t> length = RecordedLength();
  if (!length) return;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*length));
  mBuffer.ReadBytes(bytes.data(), *length);
  // SetData leaves the positions alone, so Clear puts them back to the start first.
  buffer.Clear();
  buffer.SetData(bytes.data(), *length);
}

// Playback --------------------------------------------------------------------

bool DemoRecorder::ReadDemoFile(std::string& error) {
  DemoFileContents contents;
  if (!ReadDemoFileContents(mApp.mDemoFileName, mApp.mProductVersion, contents, error)) return false;
  mApp.mRandSeed = contents.mRandSeed;
  // Both random generators start from the recorded seed; with another one the same input would
  // lead to a different run.
  SeedDrawRand(contents.mRandSeed);
  nurax::platform::srand(contents.mRandSeed);
  mMarkers = std::move(contents.mMarkers);
  mDataBlocks = std::move(contents.mDataBlocks);
  mSettings = std::move(contents.mSettings);
  // The holder of the shared map gets the demo's settings in place of its own entries.
  if (mSharedSettings != nullptr) *mSharedSettings = mSettings.entries();
  mDemoEndUpdate = ClampToInt(contents.mEndUpdate);
  mBuffer.Clear();
  // The file reader allows at most 1 << 27 bytes, so the size fits the cast and SetData keeps the
  // stream whole.
  mBuffer.SetData(contents.mStream.data(), static_cast<std::int32_t>(contents.mStream.size()));
  mBuffer.SeekFront();
  mLastRecordUpdate = 0;
  mRecordedUpdatesEnd = 0;
  mNeedHeader = true;
  return true;
}

// Reads a header only when none is held, so it can be asked repeatedly within an update. The
// result tells whether the held record belongs to the current update. Whoever uses the record sets
// mNeedHeader and has to read its payload.
bool DemoRecorder::ReadDemoHeader() {
  if (mNeedHeader) {
    // The stream is stored in whole bytes: fewer bits than a header are the
    // last byte's padding, not a record.
    if (mBuffer.GetBitsLeft() < 6) {
      // Going to the end makes AtEnd true, which PlayedOut needs to end the playback.
      mBuffer.SeekReadBitPos(mBuffer.GetReadBitPos() + mBuffer.GetBitsLeft());
      return false;
    }
    const std::int32_t start = mBuffer.GetReadBitPos();
    const std::int32_t delta = mBuffer.ReadNumBits(4, false);
    mShortRecord = mBuffer.ReadNumBits(1, false) != 0;
    // Up to 7 bits of zero padding can pass the first check. They look like a long header with a
    // count of 0, but at most 2 bits are then left for the 5-bit kind.
    if (!mShortRecord && mBuffer.GetBitsLeft() < 5) {
      // Five bits have been read since start, so this position is the end of the data.
      mBuffer.SeekReadBitPos(start + 5 + mBuffer.GetBitsLeft());
      return false;
    }
    // Added when the header is read, not when the record is replayed: from here on
    // mLastRecordUpdate is the update the held record waits for.
    mLastRecordUpdate += delta;
    mPendingDelta = delta;
    mRecordKind = mBuffer.ReadNumBits(mShortRecord ? 1 : 5, false);
    mNeedHeader = false;
  }
  return mLastRecordUpdate == mApp.mUpdateCount;
}

// ReadDemoHeader has to run first, as it fills in the two fields tested after it.
bool DemoRecorder::IsDue(int kind) { return ReadDemoHeader() && !mShortRecord && mRecordKind == kind; }

// After true the caller has to read the whole payload, since the next header is looked for at the
// read position.
bool DemoRecorder::TakeDue(int kind) {
  if (!IsDue(kind)) return false;
  mNeedHeader = true;
  return true;
}

bool DemoRecorder::RecordDueNow() {
  // A header is read ahead, or the stream found used up.
  const bool due = ReadDemoHeader();
  return due || PlayedOut();
}

// Leaves no bits and no held header, so the playback ends through PlayedOut like one that ran out
// normally.
void DemoRecorder::Damaged() {
  app_warning_log.message() << "the demo stream is damaged at update " << mApp.mUpdateCount << "; playback ends";
  mBuffer.SeekReadBitPos(mBuffer.GetReadBitPos() + mBuffer.GetBitsLeft());
  mNeedHeader = true;
}

std::optional<std::int32_t> DemoRecorder::RecordedLength() {
  const std::int32_t length = mBuffer.ReadLong();
  // Checked before the callers allocate or skip anything. Only whole bytes count: with 20 bits
  // left, a length of 2 passes and 3 is damage.
  if (length < 0 || length > max_demo_record_bytes || length > mBuffer.GetBitsLeft() / 8) {
    Damaged();
    return std::nullopt;
  }
  return length;
}

void DemoRecorder::ApplyScreenModeRecord() {
  // The result is ignored on purpose of the test below: a screen mode record that comes next is
  // applied even if its update has not come. mNeedHeader is still true here only when no header
  // could be read.
  ReadDemoHeader();
  if (mNeedHeader || mShortRecord || mRecordKind != demo_screen_mode) return;
  mNeedHeader = true;
  Replay(false, demo_screen_mode);
}

void DemoRecorder::ProcessDemo() {
  if (mAsking) {
    HandLiveInputToQuestion();
    return;
  }
  while (!mApp.mShutdown) {
    // After each record the next header is read within the same update and then held. With a
    // record at update 5 and a count of 3 in the next one, that header is read at 5 and waits for
    // 8.
    if (mNeedHeader && (mApp.mUpdateCount != mLastRecordUpdate || mBuffer.AtEnd())) break;
    if (!ReadDemoHeader()) break;
    // From here the record counts as taken; Replay reads its payload and leaves the position at
    // the next header.
    mNeedHeader = true;
    Replay(mShortRecord, mRecordKind);
  }
  // In the step that replayed the last records, before any further update,
  // however the loop is timed and whether or not it ran ahead.
  if (PlayedOut()) EndPlayback();
}

bool DemoRecorder::PlayedOut() const {
  // No record may be held, no bits may be left, and the updates have to reach the end set by a
  // demo_update record, if there was one.
  return mNeedHeader && mBuffer.AtEnd() && mApp.mUpdateCount >= mRecordedUpdatesEnd;
}

void DemoRecorder::EndPlayback() {
  mApp.mPlaying = false;
  // Otherwise a demo paused or run ahead to its end would stand for good.
  mApp.mDemoPaused = false;
  mApp.mDemoRunToEnd = false;
  mApp.mDemoJumpTarget = 0;
  mApp.ResetFrameTimers();
  mApp.LivePointerTakesOver();
  app_info_log.message() << "the demo played to its end at update " << mApp.mUpdateCount << "; live input counts";
}

void DemoRecorder::ReplayMouseMove(int x, int y) {
  // Short moves are relative to this position and button records use it as their own, so replayed
  // moves have to go through here.
  mLastMouseX = x;
  mLastMouseY = y;
  mApp.mWidgetManager->MouseMove(x, y);
}

// The header has been read already. Each case has to consume exactly the bits its recorder wrote,
// even those it has no use for, or the records after it would be misread.
void DemoRecorder::Replay(bool shortRecord, int kind) {
  AppWidgetManager& widgets = *mApp.mWidgetManager;
  if (shortRecord) {
    if (kind == demo_short_mouse_move) {
      // Both values are read into variables first, because the order in which call arguments are
      // evaluated is not fixed.
      const int dx = mBuffer.ReadNumBits(6, true);
      const int dy = mBuffer.ReadNumBits(6, true);
      ReplayMouseMove(mLastMouseX + dx, mLastMouseY + dy);
    } else {
      const bool down = mBuffer.ReadNumBits(1, false) != 0;
      const int code = mBuffer.ReadNumBits(3, true);
      if (down) {
        widgets.MouseDown(mLastMouseX, mLastMouseY, code);
      } else {
        widgets.MouseUp(mLastMouseX, mLastMouseY, code);
      }
    }
    return;
  }
  switch (kind) {
    case demo_mouse_move: {
      const int x = mBuffer.ReadNumBits(12, false);
      const int y = mBuffer.ReadNumBits(12, false);
      ReplayMouseMove(x, y);
      break;
    }
    case demo_activate:
      mApp.mActive = mBuffer.ReadNumBits(1, false) != 0;
      mApp.UpdateFocusState();
      if (mApp.mActive && !mApp.mWindowIsWindowed) widgets.MarkAllDirty();
      // A URL still pending when the program turns inactive counts as opened.
      if (mApp.mURLPending && !mApp.mActive) mApp.URLOpenSucceeded(mApp.mPendingURL);
      break;
    case demo_key_down: {
      const int key = mBuffer.ReadNumBits(8, false);
      // Control and Alt are looked up in the widgets' own key table, which the replayed keys fill,
      // and before this key is added to it. Return then toggles the centring and still reaches the
      // widgets as a key.
      if (widgets.IsKeyDown(static_cast<int>(VK_CONTROL)) && widgets.IsKeyDown(static_cast<int>(VK_MENU)) &&
          key == static_cast<int>(VK_RETURN)) {
        mApp.mCenterGameArea = !mApp.mCenterGameArea;
        mApp.SwitchScreenMode(mApp.mWindowed, true, true);
      }
      widgets.KeyDown(key);
      break;
    }
    case demo_key_up:
      widgets.KeyUp(mBuffer.ReadNumBits(8, false));
      break;
    case demo_char: {
      const bool wide = mBuffer.ReadNumBits(1, false) != 0;
      widgets.KeyChar(static_cast<wchar_t>(mBuffer.ReadNumBits(wide ? 16 : 8, false)));
      break;
    }
    case demo_close:
      mApp.Shutdown();
      break;
    case demo_mouse_enter:
      mApp.mMouseIn = true;
      mApp.ApplyCursor();
      break;
    case demo_mouse_exit:
      widgets.MouseExit(mLastMouseX, mLastMouseY);
      mApp.mMouseIn = false;
      mApp.ApplyCursor();
      break;
    case demo_wheel:
      widgets.MouseWheel(mBuffer.ReadNumBits(8, true));
      break;
    case demo_screen_mode:
      // Same order and widths as in RecordScreenMode.
      mApp.mWindowed = mBuffer.ReadBoolean();
      mApp.mRefreshRate = mBuffer.ReadByte();
      mApp.mFullWidth = mBuffer.ReadLong();
      mApp.mFullHeight = mBuffer.ReadLong();
      mApp.mWidth = mBuffer.ReadLong();
      mApp.mHeight = mBuffer.ReadLong();
      mApp.mScreenOffset.x = mBuffer.ReadLong();
      mApp.mScreenOffset.y = mBuffer.ReadLong();
      mApp.mCenterGameArea = mBuffer.ReadBoolean();
      break;
    case demo_hover: {
      const int x = mBuffer.ReadNumBits(12, false);
      const int y = mBuffer.ReadNumBits(12, false);
      widgets.MouseHover(x, y);
      break;
    }
    case demo_leave:
      widgets.RequestHover();
      break;
    case demo_update_time:
      // Kept together with its update, so that TakeUpdateTime still finds the time after the
      // record has been replayed here.
      KeepUpdateTime(mBuffer.ReadLong());
      mApp.mUpdateTime = mUpdateTimeMs;
      break;
    case demo_update:
      // The update itself still belongs to the demo: a record at update 100 sets 101, and
      // PlayedOut stays false until then.
      mRecordedUpdatesEnd = mLastRecordUpdate + 1;
      break;
    default:
      // Kinds without a case end here, fillers among them; those with no payload leave the
      // position as it is.
      SkipPayload(kind);
      break;
  }
}

// The records other operations take, met here when nothing took them.
void DemoRecorder::SkipPayload(int kind) {
  switch (kind) {
    case demo_registry_read:
      if (mBuffer.ReadNumBits(1, false) != 0) {
        mBuffer.ReadLong();
        if (const std::optional<std::int32_t> length = RecordedLength()) {
          // Cannot pass the end of the data, as RecordedLength has compared the length with the
          // bytes left.
          mBuffer.SeekReadBitPos(mBuffer.GetReadBitPos() + 8 * *length);
        }
      }
      break;
    case demo_registry_write:
      mBuffer.ReadNumBits(1, false);
      break;
    case demo_http:
      // The three values are read only to move past them; the string's size is known just from its
      // own length.
      mBuffer.ReadLong();
      mBuffer.ReadByte();
      mBuffer.ReadString();
      break;
    case demo_block:
      // For a damaged length there is nothing to skip: RecordedLength has already gone to the end.
      if (const std::optional<std::int32_t> length = RecordedLength()) {
        mBuffer.SeekReadBitPos(mBuffer.GetReadBitPos() + 8 * *length);
      }
      break;
    default:
      break;
  }
}

RecordedRegistryRead DemoRecorder::TakeRegistryRead() {
  RecordedRegistryRead read;
  if (!TakeDue(demo_registry_read)) return read;
  if (mBuffer.ReadNumBits(1, false) == 0) return read;
  read.mType = static_cast<std::uint32_t>(mBuffer.ReadLong());
  const std::optional<std::int32_t> length = RecordedLength();
  if (!length) return read;
  read.mData.resize(static_cast<std::size_t>(*length));
  mBuffer.ReadBytes(read.mData.data(), *length);
  // Set last, after type and data are complete, so the early returns do not report success.
  read.mSuccess = true;
  return read;
}

// The bit is read only when the record was due; otherwise it would be taken out of some other
// record.
bool DemoRecorder::TakeRegistryWrite() { return TakeDue(demo_registry_write) && mBuffer.ReadNumBits(1, false) != 0; }

void DemoRecorder::KeepUpdateTime(int ms) {
  mUpdateTimeMs = ms;
  // The update count stamps the time, which lets TakeUpdateTime tell a fresh one from one left
  // over.
  mUpdateTimeUpdate = mApp.mUpdateCount;
}

int DemoRecorder::TakeUpdateTime() {
  // Due still when no message step replayed it (a question stood open).
  if (TakeDue(demo_update_time)) KeepUpdateTime(mBuffer.ReadLong());
  // A time kept at an earlier update gives 0.
  return mUpdateTimeUpdate == mApp.mUpdateCount ? mUpdateTimeMs : 0;
}

// Playback tools --------------------------------------------------------------

void DemoRecorder::PlaybackKey(wchar_t key) {
  // What is typed into a question is not a playback key.
  if (mAsking) return;
  switch (key) {
    case L'+':
      mApp.mUpdateMultiplier *= 1.5;
      return;
    case L'-':
      mApp.mUpdateMultiplier /= 1.5;
      return;
    case L'=':
      mApp.mUpdateMultiplier = 1;
      return;
    case L'0':
      // The jump keys only set a target and the other keys only switch state; no update is run
      // from here.
      mApp.mDemoJumpTarget = mDemoEndUpdate;
      return;
    case L'4':
    case L'5':
    case L'6':
    case L'7':
    case L'8':
    case L'9':
      // The key '6' picks index 2, 60000 ms; at a frame time of 10 ms that is 6000 updates before
      // the end. A frame time of 0 is taken as 1 to avoid a division by zero.
      mApp.mDemoJumpTarget = mDemoEndUpdate - jump_back_ms[key - L'4'] / std::max(1, mApp.mFrameTime);
      return;
    case L'J':
    case L'j':
      // Remembered so that HandLiveInputToQuestion does not take the key that opened the question
      // for its first input.
      mPlaybackKey = key;
      ShowJumpToTimeDialog();
      return;
    case L'L':
    case L'l':
      mPlaybackKey = key;
      ShowMarkerListDialog();
      return;
    case L'M':
    case L'm':
      mApp.mDemoRunToEnd = true;
      return;
    case L'N':
    case L'n':
      // A target one update ahead makes this a single step, and the forced draw is asked for with
      // it.
      mApp.mDemoJumpTarget = mApp.mUpdateCount + 1;
      mApp.mDemoForceDraw = true;
      return;
    case L'P':
    case L'p':
      mApp.mDemoPaused = !mApp.mDemoPaused;
      mApp.ResetFrameTimers();
      app_info_log.message() << "the demo " << (mApp.mDemoPaused ? "paused" : "goes on") << " at update "
                             << mApp.mUpdateCount;
      return;
    case L'S':
    case L's':
      ToggleDemoSound();
      return;
    default:
      return;
  }
}

void DemoRecorder::ToggleDemoSound() {
  // Music and effects are switched separately, each by its own volume: one above 0 is remembered
  // and silenced, one at 0 is brought back. If just one of them is silent, the two change places.
  if (mApp.GetMusicVolume() != 0) {
    mApp.mDemoMusicVolume = mApp.GetMusicVolume();
    mApp.SetMusicVolume(0);
  } else {
    mApp.SetMusicVolume(mApp.mDemoMusicVolume);
  }
  if (mApp.GetSfxVolume() != 0) {
    mApp.mDemoSfxVolume = mApp.GetSfxVolume();
    mApp.SetSfxVolume(0);
  } else {
    mApp.SetSfxVolume(mApp.mDemoSfxVolume);
  }
}

// Takes parts separated by colons, each worth 60 times the next: "1:30" gives 90 and "1:00:05"
// gives 3605. An empty part, as in "1::5" or after a final colon, or any other character gives
// nullopt.
std::optional<int> DemoRecorder::ParseJumpTime(const std::string& text) {
  if (text.empty()) return std::nullopt;
  long long total = 0;
  long long number = 0;
  int digits = 0;
  // The loop runs one step past the text, so that the last part is added by the same branch as
  // those before a colon.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ':') {
      if (digits == 0) return std::nullopt;
      // The cap at the int range is applied at each part, which keeps the multiplication by 60 far
      // inside 64 bits however many parts follow.
      total = std::min<long long>(total * 60 + number, std::numeric_limits<int>::max());
      number = 0;
      digits = 0;
    } else if (text[i] >= '0' && text[i] <= '9') {
      // Nine digits at most, leading zeros included, keep a part below one billion.
      if (++digits > 9) return std::nullopt;
      number = number * 10 + (text[i] - '0');
    } else {
      return std::nullopt;
    }
  }
  return static_cast<int>(total);
}

void DemoRecorder::JumpToTime(const std::string& text) {
  const std::optional<int> seconds = ParseJumpTime(text);
  if (!seconds) return;
  // The time is counted back from the end, with one second added. At a frame time of 10 ms, "1:30"
  // gives 91 seconds or 9100 updates. As MarkerListLines rounds down, a marker 10.5 seconds before
  // the end is listed with 10, and a jump to 10 still lands ahead of it.
  const long long updates = (static_cast<long long>(*seconds) + 1) * 1000 / std::max(1, mApp.mFrameTime);
  mApp.mDemoJumpTarget = ClampToInt(mDemoEndUpdate - updates);
}

void DemoRecorder::ShowJumpToTimeDialog() {
  if (mAsking) return;
  // Comes before the question is put, as AnswerJumpTime ignores an answer while mAsking is false.
  // When no question could be put, the state is restored at once.
  BeginAsking();
  if (!AskJumpTime(mApp.ReadDemoJumpTime())) EndAsking();
}

void DemoRecorder::CancelQuestion() {
  if (mAsking) EndAsking();
}

void DemoRecorder::AnswerJumpTime(const std::optional<std::string>& text) {
  if (!mAsking) return;
  // The loop mode is restored before the answer is used; without a text nothing else happens.
  EndAsking();
  if (!text) return;
  // The registry keeps at most 500 characters.
  mApp.WriteDemoJumpTime(*text);
  JumpToTime(*text);
}

std::vector<std::pair<std::string, std::uint32_t>> DemoRecorder::MarkerListLines() const {
  std::vector<std::pair<std::string, std::uint32_t>> lines;
  for (const DemoMarker& marker : mMarkers) {
    // Markers at or before the current update are left out, since a jump goes forward only.
    if (static_cast<long long>(marker.mUpdate) <= mApp.mUpdateCount) continue;
    // The time left until the end, in 64 bits so that the product does not overflow; a marker
    // beyond the end shows 0.
    const long long ms = std::max(0LL, mDemoEndUpdate - static_cast<long long>(marker.mUpdate)) * mApp.mFrameTime;
    const long long seconds = ms / 1000;
    // 3725 seconds are shown as 01:02:05.
    lines.emplace_back(StrFormat("%s (%02d:%02d:%02d)", marker.mName.c_str(), ClampToInt(seconds / 3600),
                                 static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)),
                       marker.mUpdate);
  }
  return lines;
}

void DemoRecorder::ShowMarkerListDialog() {
  if (mAsking) return;
  std::vector<std::string> texts;
  mAskedMarkerUpdates.clear();
  for (auto& [text, update] : MarkerListLines()) {
    texts.push_back(std::move(text));
    // Kept in step with the texts, because the line chosen counts the listed markers and not all
    // of mMarkers.
    mAskedMarkerUpdates.push_back(update);
  }
  BeginAsking();
  if (!AskMarker(texts)) EndAsking();
}

void DemoRecorder::AnswerMarker(std::optional<std::size_t> line) {
  if (!mAsking) return;
  EndAsking();
  // No choice, or a line outside the list, closes the question without a jump.
  if (!line || *line >= mAskedMarkerUpdates.size()) return;
  const std::uint32_t update = mAskedMarkerUpdates[*line];
  if (static_cast<long long>(update) > mApp.mUpdateCount) mApp.mDemoJumpTarget = ClampToInt(update);
}

// Callers check mAsking first: a second call would save the paused mode as the one to return to,
// and the loop would stay paused.
void DemoRecorder::BeginAsking() {
  mAsking = true;
  mLoopModeBeforeAsking = mApp.mLoopMode;
  mApp.mLoopMode = loop_mode_paused;
  // Messages queued up to here came before the question and are not meant for it.
  mQueuedBeforeAsking = mApp.mDeferredMessages.size();
  mKeysPressedWhileAsking.clear();
}

void DemoRecorder::EndAsking() {
  mAsking = false;
  mApp.mLoopMode = mLoopModeBeforeAsking;
  mPlaybackKey = 0;
  // Keys still held went down for the question, whose widgets are gone:
  // only the table of held keys forgets them.
  for (const int key : mKeysPressedWhileAsking) {
    // The qualified call goes to AppWidgetManager's own KeyUp even if a derived class overrides
    // it.
    if (mApp.mWidgetManager->IsKeyDown(key)) mApp.mWidgetManager->AppWidgetManager::KeyUp(key);
  }
  mKeysPressedWhileAsking.clear();
  // The time the question stood open is not to be caught up.
  mApp.ResetFrameTimers();
  // What the question covered is drawn again, also over a paused demo.
  mApp.mPendingDraw = true;
}

// Takes live input out of the queue from the point where the question was opened and leaves other
// messages in their order for the loop.
void DemoRecorder::HandLiveInputToQuestion() {
  std::deque<DeferredMessage>& queue = mApp.mDeferredMessages;
  // The queue may have become shorter since the question was opened.
  std::size_t at = std::min(mQueuedBeforeAsking, queue.size());
  // The character that opened the question can still be the next one in the queue; it is stepped
  // over.
  if (mPlaybackKey != 0 && at < queue.size() && queue[at].mMessage == WM_CHAR &&
      queue[at].mWParam == static_cast<WPARAM>(mPlaybackKey)) {
    ++at;
  }
  while (at < queue.size()) {
    // A copy, because the element is erased before the message is used.
    const DeferredMessage message = queue[at];
    if (!IsLiveInput(message.mMessage)) {
      ++at;
      continue;
    }
    // Taken here either way: the loop drops live input while a demo plays.
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(at));
    // Asked anew for each message, as the one before may have closed the question or opened
    // another.
    if (mAsking) {
      HandToQuestion(message);
    } else if (message.mMessage == WM_CHAR) {
      // Typed after the input that closed the question, though read with
      // it: a playback key, as it would be in the next message step. One
      // that opens another question hands it what follows.
      PlaybackKey(static_cast<wchar_t>(message.mWParam));
    }
  }
  // On the next call the whole queue is new. A question opened within the loop had its key taken
  // out of the queue already, so no key remains to be stepped over.
  mQueuedBeforeAsking = 0;
  mPlaybackKey = 0;
}

void DemoRecorder::HandToQuestion(const DeferredMessage& message) {
  AppWidgetManager& widgets = *mApp.mWidgetManager;
  const auto key = static_cast<int>(message.mWParam & 0xFF);
  switch (message.mMessage) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Has to be asked before KeyDown changes the answer. Keys the demo itself holds down are not
      // noted, so EndAsking leaves them held for the playback.
      if (!widgets.IsKeyDown(key)) mKeysPressedWhileAsking.insert(key);
      widgets.KeyDown(key);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      mKeysPressedWhileAsking.erase(key);
      widgets.KeyUp(key);
      break;
    case WM_CHAR:
      widgets.KeyChar(static_cast<wchar_t>(message.mWParam));
      break;
    case WM_MOUSEWHEEL:
      widgets.MouseWheel(GET_WHEEL_DELTA_WPARAM(message.mWParam) / WHEEL_DELTA);
      break;
    // Of the messages IsLiveInput lets through, only mouse moves and buttons are left. mLastMouseX
    // and mLastMouseY stay untouched, because the next short move of the demo is relative to the
    // recorded position and not to the live one.
    default: {
      int x = GET_X_LPARAM(message.mLParam);
      int y = GET_Y_LPARAM(message.mLParam);
      widgets.RemapMouse(x, y);
      widgets.MouseMove(x, y);
      int code = 0;
      bool down = false;
      if (!MouseButtonOf(message.mMessage, code, down)) break;
      if (down) {
        widgets.MouseDown(x, y, code);
      } else {
        widgets.MouseUp(x, y, code);
      }
      break;
    }
  }
}

}  // namespace Lark
