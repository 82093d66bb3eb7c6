// Lark::DemoRecorder: records the application's outside input into a
// bit-packed demo stream, writes and reads the demo file, and replays the
// records at the updates they were recorded at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/stream/str_map.h"
#include "framework/app/app_demo.h"
#include "framework/app/bit_buffer.h"
#include "framework/app/demo_file.h"

namespace Lark {

class LarkAppBase;

// Record kinds.
inline constexpr int demo_short_mouse_move = 0;
inline constexpr int demo_short_mouse_button = 1;
inline constexpr int demo_mouse_move = 0;
inline constexpr int demo_activate = 1;
inline constexpr int demo_key_down = 3;
inline constexpr int demo_key_up = 4;
inline constexpr int demo_char = 5;
inline constexpr int demo_close = 6;
inline constexpr int demo_mouse_enter = 7;
inline constexpr int demo_mouse_exit = 8;
inline constexpr int demo_update = 9;
inline constexpr int demo_registry_read = 11;
inline constexpr int demo_registry_write = 12;
inline constexpr int demo_http = 14;
inline constexpr int demo_block = 15;
inline constexpr int demo_wheel = 18;
inline constexpr int demo_screen_mode = 20;
inline constexpr int demo_hover = 21;
inline constexpr int demo_leave = 22;
inline constexpr int demo_update_time = 23;
inline constexpr int demo_filler = 31;

// Recorded values are bounded as the file's are: a registry value or a block
// longer than this, or than the stream holds, is damage.
inline constexpr std::int32_t max_demo_record_bytes = 1 << 24;

class DemoRecorder : public AppDemo {
 public:
  explicit DemoRecorder(LarkAppBase& app);

  // AppDemo.
  void RecordUpdate() override { WriteDemoRecordHeader(demo_update); }
  void RecordMessage(const DeferredMessage& message) override;
  void RecordMouseInWindow(bool in) override { WriteDemoRecordHeader(in ? demo_mouse_enter : demo_mouse_exit); }
  void RecordScreenMode() override;
  void RecordRegistryRead(bool success, std::uint32_t type, const std::uint8_t* data, std::uint32_t length) override;
  void RecordRegistryWrite(bool success) override;
  void RecordUpdateTime(int ms) override;
  void WriteOnRequest() override;
  void WriteDemoFile() override;
  [[nodiscard]] bool ReadDemoFile(std::string& error) override;
  void ApplyScreenModeRecord() override;
  void ProcessDemo() override;
  // Also when the stream is used up and the recorded updates have run: the
  // playback ends before an update the recording did not make.
  bool RecordDueNow() override;
  // While playing, a header read ahead belongs to a record still to come.
  std::optional<int> LastRecordUpdate() const override {
    return mNeedHeader ? mLastRecordUpdate : mLastRecordUpdate - mPendingDelta;
  }
  void PlaybackKey(wchar_t key) override;
  RecordedRegistryRead TakeRegistryRead() override;
  bool TakeRegistryWrite() override;
  int TakeUpdateTime() override;
  void SyncDemoBlock(Buffer& buffer) override;
  const Buffer* GetDemoBuffer() const override { return &mBuffer; }
  // Kept up to date by appending: only the head and the stream's new bytes
  // are written each time.
  std::string_view GetCrashDemoBytes() const override;

  // Writing: the update delta of a new record (with fillers), and the
  // header of a long record.
  void WriteDemoTimingInfo();
  void WriteDemoRecordHeader(int kind);
  // Reading: the next header when none is pending; whether it is due now.
  bool ReadDemoHeader();
  // The pending record is due now and is a long one of this kind.
  bool IsDue(int kind);
  // The same, and the record is taken (its payload follows in the buffer).
  bool TakeDue(int kind);
  Buffer& GetBuffer() { return mBuffer; }
  bool Recording() const;
  bool Playing() const;

  // The playback tools.
  void ShowJumpToTimeDialog();
  void ShowMarkerListDialog();
  void ToggleDemoSound();
  // Hours:minutes:seconds, minutes:seconds or seconds; none for an empty text.
  static std::optional<int> ParseJumpTime(const std::string& text);
  // The jump target becomes the time before the demo's end.
  void JumpToTime(const std::string& text);
  // The markers still ahead, as the marker list shows them, with their updates.
  std::vector<std::pair<std::string, std::uint32_t>> MarkerListLines() const;
  // The answers to the playback tools' questions; none is Cancel. Either
  // ends the question, and the demo goes on.
  void AnswerJumpTime(const std::optional<std::string>& text);
  void AnswerMarker(std::optional<std::size_t> line);
  // The open question goes unanswered, as by Cancel.
  void CancelQuestion();
  // A question is open: the demo stands still and the live input goes to it.
  bool Asking() const { return mAsking; }

  // The demo values of the program's settings, kept in the file's settings
  // part: filled when a file is read and stored when one is written.
  void ShareSettings(std::map<std::string, std::string>* values) { mSharedSettings = values; }
  // Their owner goes before the recording is written (the application's
  // destructor writes it last): the values are kept here from now on.
  void UnshareSettings();

  std::vector<DemoMarker> mMarkers;
  std::map<std::string, std::vector<std::uint8_t>> mDataBlocks;
  nurax::StrMap mSettings;
  int mDemoEndUpdate = 0;

 protected:
  // The playback tools' questions, put by a program with dialogs: true when
  // one opened, whose answer comes later through AnswerJumpTime or
  // AnswerMarker. The bases have no dialog and ask nothing.
  virtual bool AskJumpTime(const std::string& /*lastText*/) { return false; }
  // The marker list's lines; the answer is the index of the chosen one.
  virtual bool AskMarker(const std::vector<std::string>& /*lines*/) { return false; }

 private:
  void WriteShortRecordHeader(int kind);
  // Everything the file holds but the stream.
  DemoFileContents FileContentsWithoutStream() const;
  // The file's settings with the shared values over them.
  nurax::StrMap SettingsWithShared() const;
  void Replay(bool shortRecord, int kind);
  void ReplayMouseMove(int x, int y);
  void SkipPayload(int kind);
  // A recorded length that the stream cannot hold: the rest of the stream
  // is dropped, which ends the playback.
  std::optional<std::int32_t> RecordedLength();
  void Damaged();
  // The stream is used up and the update count has reached the one its
  // last update record leads to.
  bool PlayedOut() const;
  // The stream is used up: the live input counts from now on, and the
  // playback's pause and run ahead, whose keys it no longer takes, end too.
  void EndPlayback();
  // The loop stands (as the developer's pause leaves it: drawn, not
  // updated) while a question is open.
  void BeginAsking();
  void EndAsking();
  // The live input queued since the question opened goes to the widgets,
  // where the question's modal dialog takes it; what follows the input that
  // closed it steers the playback.
  void HandLiveInputToQuestion();
  void HandToQuestion(const DeferredMessage& message);
  // The length of the update at the current count.
  void KeepUpdateTime(int ms);

  LarkAppBase& mApp;
  Buffer mBuffer;
  int mLastRecordUpdate = 0;
  // The update count after the last update replayed so far: records made
  // after that update, before the recording ended, share its number.
  int mRecordedUpdatesEnd = 0;
  bool mNeedHeader = true;
  // The update delta of the header read ahead.
  int mPendingDelta = 0;
  bool mShortRecord = false;
  int mRecordKind = 0;
  int mLastMouseX = 0;
  int mLastMouseY = 0;
  // The replayed length of the update at that count, kept until the update
  // runs: a question, a pause or a refused update may come between.
  int mUpdateTimeMs = 0;
  int mUpdateTimeUpdate = -1;
  std::map<std::string, std::string>* mSharedSettings = nullptr;
  bool mAsking = false;
  int mLoopModeBeforeAsking = 0;
  // The messages queued before the question opened belong to the playback,
  // and so does the character of its key, which is queued just after.
  std::size_t mQueuedBeforeAsking = 0;
  wchar_t mPlaybackKey = 0;
  std::set<int> mKeysPressedWhileAsking;
  std::vector<std::uint32_t> mAskedMarkerUpdates;
  mutable std::string mCrashImage;
  mutable std::size_t mCrashHeadSize = 0;
};

}  // namespace Lark
