/*
 * A request is sent and its response collected on a worker thread, while the owner polls or waits
 * for the result. The worker publishes its progress through atomics and the content under a mutex;
 * one stop flag, set by a failure or an abort, ends its loops and the connection's waits. Starting
 * a new transfer first stops and joins the previous worker. With a demo attached, changes of the
 * result are recorded, and in a replay they are read back by transfer id without a thread or a
 * connection.
 */
#include "framework/http/http_transfer.h"

#include <chrono>

#include "foundation/log/log.h"
#include "framework/app/bit_buffer.h"
#include "framework/http/http_connection.h"
#include "platform/thread.h"

namespace Lark {

namespace {

constexpr auto poll_step = std::chrono::milliseconds(20);
constexpr std::size_t receive_size = 2049;

// Every transfer, reset and preparation takes the next id, so that demo
// records of different transfers are told apart.
std::int32_t TakeTransferId() {
  static std::atomic<std::int32_t> next{1};
  return next.fetch_add(1);
}

// The request's method for the log (never its text: requests carry reports).
std::string MethodOf(const std::string& request) { return request.substr(0, request.find(' ')); }

}  // namespace

void WriteHttpDemoRecord(Buffer& buffer, const HttpDemoResult& result) {
  // ReadHttpDemoRecordBody starts at the transfer id, so its caller must already have read this
  // bit and the five bits of the kind.
  buffer.WriteNumBits(0, 1);  // not a short record
  buffer.WriteNumBits(http_demo_record_kind, 5);
  buffer.WriteLong(result.mTransferId);
  buffer.WriteByte(static_cast<std::uint8_t>(result.mResult));
  buffer.WriteString(result.mResult == http_in_progress ? std::string() : result.mContent);
}

HttpDemoResult ReadHttpDemoRecordBody(Buffer& buffer) {
  HttpDemoResult result;
  result.mTransferId = buffer.ReadLong();
  result.mResult = buffer.ReadByte();
  result.mContent = buffer.ReadString();
  return result;
}

HTTPTransfer::HTTPTransfer(HttpTransferDemo* demo) : mDemo(demo), mTransferId(TakeTransferId()) {}

HTTPTransfer::~HTTPTransfer() {
  // The worker uses this object's members, so it has to be stopped and joined before they are
  // destroyed.
  Abort();
  JoinThread();
}

void HTTPTransfer::JoinThread() {
  if (mThread.joinable()) mThread.join();
}

void HTTPTransfer::Abort() {
  if (!mThreadRunning.load()) return;
  // Set before the stop flag: a worker that saw the stop first could finish without noticing the
  // abort and report another result.
  mAbortRequested = true;
  mFailed = true;
}

void HTTPTransfer::Reset() {
  if (mThreadRunning.load()) {
    Abort();
    WaitFor();
  }
  // Run clears mPending before mThreadRunning, so the wait above can end while the worker is still
  // finishing. Joining makes sure its last store cannot fall into the next transfer.
  JoinThread();
  mTransferId = TakeTransferId();
  mResult = http_idle;
  mLastDemoResult = http_idle;
  mPending = false;
  {
    const std::lock_guard lock(mContentMutex);
    mContent.clear();
  }
  mContentLength = 0;
  mUrl.clear();
  mRequest.clear();
  // The stop flags may be cleared only after the join; a worker still running would miss the
  // request to stop.
  mFailed = false;
  mAbortRequested = false;
}

void HTTPTransfer::PrepareTransfer(const std::string& url) {
  Reset();
  // Reset has just taken an id as well, so each preparation uses two. A replay looks results up by
  // id, so this sequence has to match the one in the recording.
  mTransferId = TakeTransferId();
  mUrl = url;
  mResult = http_in_progress;
  mTarget = SplitHttpUrl(url);
}

void HTTPTransfer::SendRequest(const std::string& url, const std::string& request) {
  PrepareTransfer(url);
  mRequest = request;
  mPending = true;
  if (mDemo != nullptr && mDemo->Playing()) return;  // the result comes from the demo
  // Set before the thread starts, because a quick worker could clear the flag first and this store
  // would then leave it on for good.
  mThreadRunning = true;
  try {
    mThread = nurax::platform::start_thread([this] { Run(); });
  } catch (const std::system_error& e) {
    nurax::default_log.message() << "HTTPTransfer: no thread for the transfer: " << e.what();
    mResult = http_socket_failed;
    // No worker will clear these flags, and WaitFor would loop without end if this one stayed set.
    mPending = false;
    mThreadRunning = false;
  }
}

void HTTPTransfer::WaitFor() {
  while (mPending.load()) {
    // In a replay this call is what brings the result and ends the loop.
    DemoStep();
    if (!mPending.load()) break;
    std::this_thread::sleep_for(poll_step);
  }
}

void HTTPTransfer::UpdateStatus() { DemoStep(); }

std::string HTTPTransfer::GetContent() const {
  const std::lock_guard lock(mContentMutex);
  // Returns a copy made under the lock, since the worker may append to the content at any moment.
  return mContent;
}

void HTTPTransfer::Run() {
  Exchange();
  if (mAbortRequested.load()) {
    mResult = http_aborted;
    mFailed = true;
  } else {
    int running = http_in_progress;
    // Replaces only the in-progress value, so a failure code stored by Exchange survives.
    mResult.compare_exchange_strong(running, http_finished);
  }
  nurax::default_log.message() << "HTTPTransfer " << mTransferId.load() << ": " << mTarget.mHost << ':' << mTarget.mPort
                               << " result " << mResult.load() << ", " << GetContent().size() << " bytes";
  // Cleared after the result is final, so whoever waited on it reads the finished state.
  mPending = false;
  mThreadRunning = false;
}

void HTTPTransfer::Exchange() {
  auto fail = [this](int result) {
    mResult = result;
    mFailed = true;
  };
  // The failure flag doubles as the connection's stop flag, which is how Abort reaches a worker
  // waiting in select.
  HttpConnection connection(mFailed);
  if (const int opened = connection.Open(mTarget); opened != http_finished) return fail(opened);

  nurax::default_log.message() << "HTTPTransfer " << mTransferId.load() << ": " << MethodOf(mRequest) << ' '
                               << mTarget.mHost << ':' << mTarget.mPort << ", " << mRequest.size() << " bytes";
  // A view into mRequest, which stays valid because Reset joins the worker before clearing the
  // request.
  std::string_view rest = mRequest;
  while (!rest.empty() && !mFailed.load()) {
    if (!connection.WaitFor(HttpConnection::Ready::write)) return fail(http_socket_failed);
    // A stopped wait also answers true, so the flag is looked at again before sending.
    if (mFailed.load()) return;
    const std::int64_t sent = connection.Send(rest);
    if (sent <= 0) return fail(http_send_failed);
    rest.remove_prefix(static_cast<std::size_t>(sent));
  }

  HttpResponseParser parser;
  char buffer[receive_size];
  while (!mFailed.load()) {
    const std::int64_t got = connection.Receive(buffer, sizeof buffer);
    if (got <= 0) break;  // closed or broken: the transfer ends with what came
    // The parser only ever appends to its content, so the part from this offset on is what the new
    // bytes added.
    const std::size_t before = parser.content().size();
    const HttpResponseParser::Progress progress = parser.Feed({buffer, static_cast<std::size_t>(got)});
    {
      const std::lock_guard lock(mContentMutex);
      mContent.append(parser.content(), before);
    }
    mContentLength = parser.content_length();
    if (progress == HttpResponseParser::Progress::failed) {
      nurax::default_log.message() << "HTTPTransfer " << mTransferId.load() << ": status \"" << parser.status()
                                   << "\", result " << parser.result();
      return fail(parser.result());
    }
    if (progress == HttpResponseParser::Progress::done) break;
  }
  // Receive gives -1 for a stop and a broken socket alike. This reports the broken socket, and
  // leaves an abort or an earlier failure as it is.
  if (connection.WaitFailed() && !mFailed.load()) fail(http_socket_failed);
}

void HTTPTransfer::DemoStep() {
  if (mDemo == nullptr) return;
  if (mDemo->Recording()) {
    const int result = mResult.load();
    // Only a change since the last step is recorded; if the result changes twice between two
    // steps, the later value alone is written.
    if (result == mLastDemoResult) return;
    mDemo->RecordTransfer({mTransferId.load(), result, result == http_in_progress ? std::string() : GetContent()});
    mLastDemoResult = result;
  } else if (mDemo->Playing()) {
    std::optional<HttpDemoResult> recorded = mDemo->TakeTransfer(mTransferId.load());
    // Nothing is recorded for this id at this point of the replay, so the transfer stays pending
    // until a later step.
    if (!recorded) return;
    {
      const std::lock_guard lock(mContentMutex);
      mContent = std::move(recorded->mContent);
    }
    mResult = recorded->mResult;
    mLastDemoResult = recorded->mResult;
    // No thread runs in a replay: the recorded end ends the transfer.
    if (recorded->mResult != http_in_progress) mPending = false;
  }
}

}  // namespace Lark
