// One HTTP/1.x exchange on a thread of its own: the caller composes the
// request, polls the result code and reads the response body. Demos record
// the results and replay them without the network.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "framework/http/http_response_parser.h"
#include "framework/http/http_url.h"

namespace Lark {

class Buffer;

// A transfer's result as a demo record carries it.
struct HttpDemoResult {
  std::int32_t mTransferId = 0;
  int mResult = http_idle;
  std::string mContent;
};

// What a transfer needs of the application's demo: while recording, each
// change of its result is written; while replaying, results come from the
// records due now.
class HttpTransferDemo {
 public:
  HttpTransferDemo() = default;
  HttpTransferDemo(const HttpTransferDemo&) = delete;
  HttpTransferDemo& operator=(const HttpTransferDemo&) = delete;
  virtual ~HttpTransferDemo() = default;

  virtual bool Recording() const = 0;
  virtual bool Playing() const = 0;
  // Writes a transfer record for the current update.
  virtual void RecordTransfer(const HttpDemoResult& result) = 0;
  // The transfer record for this id due at the current update, which is
  // then used up; none when no record is due or the due one belongs to
  // another transfer (it stays for that one).
  virtual std::optional<HttpDemoResult> TakeTransfer(std::int32_t transferId) = 0;
};

// The demo record's body after its header (kind 14): the transfer id, the
// result and the content (empty while in progress).
inline constexpr int http_demo_record_kind = 14;
void WriteHttpDemoRecord(Buffer& buffer, const HttpDemoResult& result);
HttpDemoResult ReadHttpDemoRecordBody(Buffer& buffer);

class HTTPTransfer {
 public:
  // The demo may be null (no demo is ever recorded or replayed).
  explicit HTTPTransfer(HttpTransferDemo* demo = nullptr);
  // Ends a running transfer first.
  virtual ~HTTPTransfer();
  HTTPTransfer(const HTTPTransfer&) = delete;
  HTTPTransfer& operator=(const HTTPTransfer&) = delete;

  // Back to idle (ending a running transfer), then in progress for the URL.
  void PrepareTransfer(const std::string& url);
  // Prepares and starts the exchange with the whole request text; while a
  // demo replays, no thread starts and the result comes from the demo.
  void SendRequest(const std::string& url, const std::string& request);
  // Back to idle from any state, ending a running transfer first.
  void Reset();
  // Until the transfer ends, one demo step each 20 ms.
  void WaitFor();
  // One demo step; callers that poll call it before they read the result.
  void UpdateStatus();
  // Ends a running transfer with http_aborted at its next wait (within
  // about 100 ms).
  void Abort();

  int GetResult() const { return mResult.load(); }
  // The response body received so far.
  std::string GetContent() const;
  std::int32_t GetTransferId() const { return mTransferId.load(); }
  const HttpTarget& GetTarget() const { return mTarget; }

 private:
  void Run();
  void Exchange();
  void DemoStep();
  void JoinThread();

  HttpTransferDemo* mDemo;
  std::atomic<std::int32_t> mTransferId;
  std::string mUrl;
  HttpTarget mTarget;
  std::string mRequest;
  mutable std::mutex mContentMutex;
  std::string mContent;
  std::atomic<std::int32_t> mContentLength{0};
  std::atomic<bool> mPending{false};
  std::atomic<bool> mThreadRunning{false};
  std::atomic<bool> mFailed{false};
  std::atomic<bool> mAbortRequested{false};
  std::atomic<int> mResult{http_idle};
  int mLastDemoResult = http_idle;
  std::thread mThread;
};

}  // namespace Lark
