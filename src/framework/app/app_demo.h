// Demo recording and playback as the application frame reaches them: the
// records it writes while recording and takes while playing, the file, and
// the replay of due records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app/deferred_message.h"

namespace Lark {

class Buffer;

// A registry read as recorded.
struct RecordedRegistryRead {
  bool mSuccess = false;
  std::uint32_t mType = 0;
  std::vector<std::uint8_t> mData;
};

// This base keeps nothing and has nothing to play; the demo recorder takes
// its place. The application calls the recording operations only while
// recording and the playback operations only while playing, both outside
// loading mode.
class AppDemo {
 public:
  AppDemo() = default;
  AppDemo(const AppDemo&) = delete;
  AppDemo& operator=(const AppDemo&) = delete;
  virtual ~AppDemo() = default;

  // Recording.
  virtual void RecordUpdate() {}
  virtual void RecordMessage(const DeferredMessage& /*message*/) {}
  virtual void RecordMouseInWindow(bool /*in*/) {}
  virtual void RecordScreenMode() {}
  virtual void RecordRegistryRead(bool /*success*/, std::uint32_t /*type*/, const std::uint8_t* /*data*/,
                                  std::uint32_t /*length*/) {}
  virtual void RecordRegistryWrite(bool /*success*/) {}
  virtual void RecordUpdateTime(int /*ms*/) {}
  // A closing record, then the file (the developer's Ctrl+Alt+D).
  virtual void WriteOnRequest() {}
  virtual void WriteDemoFile() {}
  // The bytes a crash leaves as the demo file: the recording as it stands,
  // asked for each frame while recording; none in this base.
  virtual std::string_view GetCrashDemoBytes() const { return {}; }

  // Playback.
  [[nodiscard]] virtual bool ReadDemoFile(std::string& error);
  // The screen mode of the first record into the application's fields.
  virtual void ApplyScreenModeRecord() {}
  // Replays the records due at the current update.
  virtual void ProcessDemo() {}
  // A record is due at the current update: it must be replayed before the
  // next update runs.
  virtual bool RecordDueNow() { return false; }
  // The update of the last record read or written; none without records.
  virtual std::optional<int> LastRecordUpdate() const { return std::nullopt; }
  // A character typed while a demo plays (the playback keys).
  virtual void PlaybackKey(wchar_t /*key*/) {}
  // The next record, which the caller's operation recorded.
  virtual RecordedRegistryRead TakeRegistryRead() { return {}; }
  virtual bool TakeRegistryWrite() { return false; }
  // The recorded length of the update about to run, in milliseconds; the
  // same again until that update has run (0: none yet).
  virtual int TakeUpdateTime() { return 0; }
  // The application shuts down, or its widgets go without that (an
  // exception ended its loop): what the playback shows over the widgets
  // goes now, while their manager is there. Called again, nothing.
  virtual void ApplicationEnds() {}

  // Both directions: while recording the block is written; while playing it
  // is replaced by the recorded one.
  virtual void SyncDemoBlock(Buffer& /*buffer*/) {}
  // The same for a text, through a block.
  void SyncDemoString(std::string& text);
  // The same for a number; the number to go on with.
  std::uint32_t SyncDemoNumber(std::uint32_t number);
  // The recorded stream so far (null: none), for a crash report that sends
  // the demo without the application's help.
  virtual const Buffer* GetDemoBuffer() const { return nullptr; }
};

}  // namespace Lark
