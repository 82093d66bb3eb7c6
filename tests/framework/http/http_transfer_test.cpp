/*
 * Runs real transfers against a local server and checks the result code and content each one ends
 * with. A test sends a request, lets Finish wait out the transfer, then reads what it left. The
 * cases cover normal responses, failed connections, aborting, resetting and TLS trust. The last
 * ones attach a fake demo, which either collects the results the transfer reports or supplies them
 * in place of the network, with UpdateStatus as the point of exchange. The record format is
 * checked on its own, through a buffer.
 */
#include "framework/http/http_transfer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <vector>

#include "framework/app/bit_buffer.h"
#include "testkit/http_test_server.h"
#include "testkit/scoped_env.h"

namespace Lark {
namespace {

using test::HttpTestServer;

// Content-Length must match the body: "body" is 4 bytes.
const std::string request = "POST /report HTTP/1.0\r\nHost: test\r\nContent-Length: 4\r\n\r\nbody";

// Waits (at most 10 s) for the transfer to end; its result.
int Finish(HTTPTransfer& transfer) {
  // 500 rounds of 20 ms make the 10 seconds. The result is read again after WaitFor, so the value
  // returned is the one left when the wait is over.
  for (int i = 0; i < 500 && transfer.GetResult() == http_in_progress; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  transfer.WaitFor();
  return transfer.GetResult();
}

TEST(HttpTransfer, ResponsesFromALoopbackServer) {
  struct Case {
    const char* name;
    std::string response;
    int result;
    std::string content;
  };
  // A close ends the body even when fewer bytes came than announced: "short" has 5 of the promised
  // 50, yet the transfer counts as finished and keeps them.
  const std::vector<Case> cases = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloIGNORED", http_finished, "hello"},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5 \r\nhello\r\n0\r\n\r\n", http_finished,
       "hello"},
      {"until closed", "HTTP/1.1 200 OK\r\n\r\nto the end", http_finished, "to the end"},
      {"closed before the length", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort", http_finished, "short"},
      {"404", "HTTP/1.0 404 Not Found\r\n\r\n", http_not_found, ""},
      {"301", "HTTP/1.1 301 Moved Permanently\r\n\r\n", http_other_status, ""},
  };
  for (const Case& c : cases) {
    // A new server and transfer for each case, so no state carries over. The server is declared
    // first and so outlives the transfer that talks to it.
    HttpTestServer server(c.response);
    HTTPTransfer transfer;
    transfer.SendRequest(server.url(), request);
    EXPECT_EQ(Finish(transfer), c.result) << c.name;
    EXPECT_EQ(transfer.GetContent(), c.content) << c.name;
    // rfind with position 0 can match only at the start, so this asks whether the request the
    // server got begins with these lines.
    EXPECT_EQ(server.request().rfind("POST /report HTTP/1.0\r\nHost: test\r\n", 0), 0u) << c.name;
  }
}

TEST(HttpTransfer, ConnectionFailures) {
  HTTPTransfer refused;
  refused.SendRequest("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/", request);
  EXPECT_EQ(Finish(refused), http_connect_failed);

  HTTPTransfer unresolved;
  // The .invalid top-level domain is reserved and never registered, so the lookup has to fail.
  unresolved.SendRequest("http://no-such-host.invalid/", request);
  EXPECT_EQ(Finish(unresolved), http_resolve_failed);
}

TEST(HttpTransfer, AnAbortEndsAWaitingTransfer) {
  // With nothing to answer and the connection held open, the transfer has no way to end by itself.
  HttpTestServer server("", /*hold=*/true);
  HTTPTransfer transfer;
  transfer.SendRequest(server.url(), request);
  // Waits up to 5 seconds for the request to reach the server, so that the abort meets a transfer
  // waiting for its response and not one still connecting.
  for (int i = 0; i < 500 && server.request().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(server.request().empty());
  transfer.Abort();
  EXPECT_EQ(Finish(transfer), http_aborted);
}

TEST(HttpTransfer, ResetMakesItIdleWithANewId) {
  HttpTestServer server("", /*hold=*/true);
  HTTPTransfer transfer;
  transfer.SendRequest(server.url(), request);
  // Taken while the request is under way, as Reset replaces the id. The larger id afterwards lets
  // results meant for the old request be told from those of the next.
  const std::int32_t id = transfer.GetTransferId();
  transfer.Reset();
  EXPECT_EQ(transfer.GetResult(), http_idle);
  EXPECT_GT(transfer.GetTransferId(), id);
  EXPECT_EQ(transfer.GetContent(), "");
}

TEST(HttpTransfer, TlsNeedsATrustedCertificateForTheHost) {
  const test::TestCertificate certificate;
  const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  {
    // OpenSSL reads its default trusted certificates from the file this variable names, so it must
    // be set before the transfer starts. The block keeps the setting away from the second half.
    const nurax::test::ScopedEnv trusted("SSL_CERT_FILE", certificate.certificate_file());
    HttpTestServer server(response, false, &certificate);
    HTTPTransfer transfer;
    transfer.SendRequest(server.url("localhost"), request);
    EXPECT_EQ(Finish(transfer), http_finished);
    EXPECT_EQ(transfer.GetContent(), "ok");
  }
  {
    // Not trusted: the handshake is refused.
    const nurax::test::ScopedEnv nothing("SSL_CERT_FILE", "/nonexistent");
    // OpenSSL also searches a certificate directory, so both places are pointed at a path that
    // does not exist.
    const nurax::test::ScopedEnv no_dir("SSL_CERT_DIR", "/nonexistent");
    HttpTestServer server(response, false, &certificate);
    HTTPTransfer transfer;
    transfer.SendRequest(server.url("localhost"), request);
    EXPECT_EQ(Finish(transfer), http_connect_failed);
    EXPECT_EQ(transfer.GetContent(), "");
  }
}

// A demo that records into a list and replays from a queue of due records.
class FakeDemo : public HttpTransferDemo {
 public:
  bool Recording() const override { return mRecording; }
  bool Playing() const override { return mPlaying; }
  void RecordTransfer(const HttpDemoResult& result) override { mRecorded.push_back(result); }
  // Looks only at the front of the queue. With records for 8 and then 7 due, asking for 7 gives
  // nothing until 8 has been taken, which keeps the recorded order. The record is copied before
  // pop_front destroys it.
  std::optional<HttpDemoResult> TakeTransfer(std::int32_t transferId) override {
    if (mDue.empty() || mDue.front().mTransferId != transferId) return std::nullopt;
    HttpDemoResult due = mDue.front();
    mDue.pop_front();
    return due;
  }

  bool mRecording = false;
  bool mPlaying = false;
  std::vector<HttpDemoResult> mRecorded;
  std::deque<HttpDemoResult> mDue;
};

TEST(HttpTransfer, RecordingWritesEachChangeOfTheResult) {
  HttpTestServer server("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc");
  FakeDemo demo;
  demo.mRecording = true;
  HTTPTransfer transfer(&demo);
  transfer.SendRequest(server.url(), request);
  // Depending on timing this may see the transfer still in progress or already finished, so the
  // number of records is not fixed. The checks below therefore look at the last record, and at the
  // content of any made in progress.
  transfer.UpdateStatus();
  Finish(transfer);
  // The end of the transfer is recorded here: the demo is written from UpdateStatus, so the final
  // result needs one more call after Finish.
  transfer.UpdateStatus();
  ASSERT_FALSE(demo.mRecorded.empty());
  EXPECT_EQ(demo.mRecorded.back().mResult, http_finished);
  EXPECT_EQ(demo.mRecorded.back().mContent, "abc");
  EXPECT_EQ(demo.mRecorded.back().mTransferId, transfer.GetTransferId());
  for (const HttpDemoResult& r : demo.mRecorded) {
    if (r.mResult == http_in_progress) {
      EXPECT_EQ(r.mContent, "");
    }
  }
}

TEST(HttpTransfer, ReplayTakesOnlyItsOwnRecords) {
  HttpTestServer server("HTTP/1.1 200 OK\r\n\r\nlive");
  FakeDemo demo;
  demo.mPlaying = true;
  HTTPTransfer transfer(&demo);
  transfer.SendRequest(server.url(), request);
  transfer.UpdateStatus();
  EXPECT_EQ(transfer.GetResult(), http_in_progress);

  // An id that cannot match, to show that a finished record for another transfer neither ends this
  // one nor leaves the queue.
  demo.mDue.push_back({transfer.GetTransferId() + 1000, http_finished, "other"});
  transfer.UpdateStatus();
  EXPECT_EQ(transfer.GetResult(), http_in_progress);  // another transfer's record stays
  EXPECT_EQ(demo.mDue.size(), 1u);

  // The same record is turned into this transfer's own before WaitFor is called, which would
  // otherwise have nothing to take.
  demo.mDue.front().mTransferId = transfer.GetTransferId();
  demo.mDue.front().mContent = "recorded";
  transfer.WaitFor();  // returns once the recorded end is taken
  EXPECT_EQ(transfer.GetResult(), http_finished);
  EXPECT_EQ(transfer.GetContent(), "recorded");
  // The live server was never contacted, so the content can only have come from the record.
  EXPECT_FALSE(server.connected());
}

TEST(HttpTransfer, DemoRecordsRoundTripThroughTheBuffer) {
  Buffer buffer;
  WriteHttpDemoRecord(buffer, {7, http_not_found, "ignored?"});
  WriteHttpDemoRecord(buffer, {8, http_in_progress, "dropped while in progress"});
  // Reading starts again at the first record; the loop must then follow the order in which they
  // were written.
  buffer.SeekFront();
  for (const auto& [id, result, content] : {std::tuple{7, http_not_found, "ignored?"}, {8, http_in_progress, ""}}) {
    // Each record opens with a 0 bit and a 5-bit kind. The caller reads these 6 bits first,
    // because ReadHttpDemoRecordBody starts after them; skipping them would shift every later
    // field.
    EXPECT_EQ(buffer.ReadNumBits(1, false), 0);
    EXPECT_EQ(buffer.ReadNumBits(5, false), http_demo_record_kind);
    const HttpDemoResult read = ReadHttpDemoRecordBody(buffer);
    EXPECT_EQ(read.mTransferId, id);
    EXPECT_EQ(read.mResult, result);
    EXPECT_EQ(read.mContent, content);
  }
}

}  // namespace
}  // namespace Lark
