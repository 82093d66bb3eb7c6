/*
 * Links HTTP transfers to the application's demo recorder. While recording, each result goes into
 * the recorder's buffer behind timing info. While playing, a transfer asks with its id and gets
 * its result once a record of the HTTP kind is due and carries that id; until then it gets
 * nothing.
 */
#include "framework/services/app_http_demo.h"

#include "framework/app/demo_recorder.h"
#include "framework/app/lark_app_base.h"

namespace Lark {

DemoRecorder* AppHttpDemo::Recorder() const { return dynamic_cast<DemoRecorder*>(mApp.mDemo.get()); }

bool AppHttpDemo::Recording() const {
  const DemoRecorder* recorder = Recorder();
  return recorder != nullptr && recorder->Recording();
}

bool AppHttpDemo::Playing() const {
  const DemoRecorder* recorder = Recorder();
  // After a close the transfers run live again.
  return recorder != nullptr && recorder->Playing() && !mApp.mDemoEndedByClose;
}

void AppHttpDemo::RecordTransfer(const HttpDemoResult& result) {
  DemoRecorder* recorder = Recorder();
  if (recorder == nullptr || !recorder->Recording()) return;
  recorder->WriteDemoTimingInfo();
  WriteHttpDemoRecord(recorder->GetBuffer(), result);
}

std::optional<HttpDemoResult> AppHttpDemo::TakeTransfer(std::int32_t transferId) {
  DemoRecorder* recorder = Recorder();
  if (recorder == nullptr || !Playing() || !recorder->IsDue(http_demo_record_kind)) return std::nullopt;
  Buffer& buffer = recorder->GetBuffer();
  // The id is known only after the body is read, so the position is kept to undo the read for a
  // record that belongs to another transfer.
  const std::int32_t start = buffer.GetReadBitPos();
  HttpDemoResult result = ReadHttpDemoRecordBody(buffer);
  if (result.mTransferId != transferId) {
    // Another transfer's record: it stays for that one.
    buffer.SeekReadBitPos(start);
    return std::nullopt;
  }
  static_cast<void>(recorder->TakeDue(http_demo_record_kind));
  return result;
}

}  // namespace Lark
