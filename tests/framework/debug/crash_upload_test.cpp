/*
 * Checks the crash-report path from both ends: the HTTP upload built and sent on its own, and the
 * reporter run around it. Content is turned into parts, parts into a multipart body, and the body
 * into a full request that a transfer sends to a local test server. The reporter tests script the
 * user's answers and compare the windows shown, the boxes raised and the bytes the server got. The
 * message box handler is global state, so a test that installs one must clear it before the locals
 * it captured go away.
 */
#include "framework/debug/crash_upload.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/debug/crash_reporter.h"
#include "framework/http/http_transfer.h"
#include "platform/message_box.h"
#include "testkit/http_test_server.h"
#include "testkit/temp_dir.h"

namespace Lark {
namespace {

TEST(CrashUpload, BodyPartsInOrderWithBaseNamesAndExactLength) {
  const nurax::test::TempDir dir;
  // The explicit length of 7 keeps the bytes after the embedded NUL; without it the string would
  // stop after "D". Together with the CR LF inside, this shows that file data is carried as raw
  // bytes.
  dir.write("demo.dmo", std::string("D\0E\r\nMO", 7));
  dir.write("crash.dmp", "DUMP");
  CrashUploadContent content;
  // Given in reverse order on purpose: the loop below expects "alpha" ahead of "zeta" in the body.
  content.mExtraFields = {{"zeta", "z"}, {"alpha", "a"}};
  content.mProduct = "Ostrel";
  content.mVersion = "1.0";
  content.mErrorTitle = "Exception at 0001:00000010";
  content.mErrorText = "report\r\n";
  content.mDemoFile = dir / "demo.dmo";
  content.mDumpFile = dir / "crash.dmp";

  const std::optional<std::string> boundary = MakeCrashUploadBoundary();
  ASSERT_TRUE(boundary);
  EXPECT_EQ(boundary->size(), 27u + 24u);
  // A second call must give another boundary, so a constant one would fail here.
  EXPECT_NE(*boundary, MakeCrashUploadBoundary());

  const std::string body = BuildCrashUploadBody(CollectCrashUploadParts(content, true, true), *boundary);
  const std::optional<std::string> request = BuildCrashUploadRequest("reports.example.org", body, *boundary);
  ASSERT_TRUE(request);
  // The first blank line ends the headers, so everything from four bytes further on must be the
  // body, unchanged.
  const std::size_t head = request->find("\r\n\r\n");
  ASSERT_NE(head, std::string::npos);
  EXPECT_EQ(request->substr(head + 4), body);
  EXPECT_NE(request->find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test: 0 on a match, npos otherwise.
  EXPECT_EQ(request->rfind("POST /dumps/dump.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=", 0), 0u);
  EXPECT_NE(request->find("Host: reports.example.org\r\n"), std::string::npos);

  std::size_t last = 0;
  // The quotes are part of each search text, so only a whole field name matches. Extra fields come
  // first, then the five fixed text fields, then the files.
  for (const char* name : {"\"alpha\"", "\"zeta\"", "\"prod\"", "\"version\"", "\"usertext\"", "\"errortitle\"",
                           "\"errortext\"", "\"demofile\"", "\"dumpfile\""}) {
    const std::size_t at = body.find(name);
    // Stops the test on a missing name, which would otherwise put npos into `last` and make the
    // later comparisons meaningless.
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_GT(at, last) << name;
    last = at;
  }
  // Only base names leave the machine; the empty user text still has its part.
  EXPECT_NE(body.find("name=\"demofile\"; filename=\"error.dmo\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                      std::string("D\0E\r\nMO", 7) + "\r\n"),
            std::string::npos);
  EXPECT_NE(body.find("name=\"dumpfile\"; filename=\"crash.dmp\""), std::string::npos);
  EXPECT_EQ(body.find(dir.path().string()), std::string::npos);
  // One CR LF ends the header line, one is the blank line and one closes the empty value, hence
  // three in a row.
  EXPECT_NE(body.find("name=\"usertext\"\r\n\r\n\r\n"), std::string::npos);
  // The closing delimiter adds two dashes before the boundary, two after it and a CR LF, which is
  // the 6 in the offset.
  EXPECT_EQ(body.substr(body.size() - boundary->size() - 6), "--" + *boundary + "--\r\n");
}

TEST(CrashUpload, FilesOnlyWhenTickedPresentAndWithinTheLimit) {
  const nurax::test::TempDir dir;
  // One byte over the limit, the smallest size that has to be left out.
  dir.write("big.dmp", std::string(crash_upload_file_limit + 1, 'x'));
  CrashUploadContent content;
  content.mDemoFile = dir / "demo.dmo";  // missing
  content.mDumpFile = dir / "big.dmp";
  // Five is the count without files or extra fields: product, version, user text, title and error
  // text, sent even when empty. Both files are ticked here, but one is missing and the other too
  // large.
  EXPECT_EQ(CollectCrashUploadParts(content, true, true).size(), 5u);
  dir.write("demo.dmo", "demo");
  EXPECT_EQ(CollectCrashUploadParts(content, false, false).size(), 5u);
  // The first flag belongs to the demo, which now exists, so the count goes from 5 to 6. Swapped
  // flags would leave it at 5, because the dump is still over the limit.
  EXPECT_EQ(CollectCrashUploadParts(content, true, false).size(), 6u);
}

TEST(CrashUpload, RefusesHostThatWouldBreakTheHeader) {
  // A CR LF inside the host would end the Host line and start a header of its own, so no request
  // is made at all.
  EXPECT_FALSE(BuildCrashUploadRequest("evil\r\nX-Injected: 1", "", "b"));
  EXPECT_FALSE(BuildCrashUploadRequest("", "", "b"));
  EXPECT_TRUE(BuildCrashUploadRequest("127.0.0.1:8080", "", "b"));
}

TEST(CrashUpload, SendsThroughTransferAndRetriesOnFailure) {
  test::HttpTestServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  const std::string request = *BuildCrashUploadRequest("127.0.0.1", "", "b");
  HTTPTransfer transfer;
  int retries = 0;
  // The callback counts its calls and would refuse a retry; the count staying at 0 shows that a
  // successful upload doesn't consult it.
  EXPECT_TRUE(UploadCrashReport(transfer, server.url(), request, [&] { return ++retries < 0; }));
  EXPECT_EQ(retries, 0);
  EXPECT_EQ(server.request().rfind("POST /dumps/dump.php HTTP/1.1\r\n", 0), 0u);

  const std::string closed = "http://127.0.0.1:" + std::to_string(test::ClosedPort());
  // The first failure raises the count to 1 and 1 < 2 asks for another try; the second raises it
  // to 2 and gives up, so the result is false.
  EXPECT_FALSE(UploadCrashReport(transfer, closed, request, [&] { return ++retries < 2; }));
  EXPECT_EQ(retries, 2);  // one retry asked for, then cancelled
}

// The reporter's windows as a user fills them in.
class ScriptedWindows : public CrashReporterWindows {
 public:
  ScriptedWindows(bool send, std::optional<std::string> details) : mSend(send), mDetails(std::move(details)) {}
  bool ShowError(const std::string& /*report*/, bool offerSend) override {
    // Each call appends a word to one string, so a single comparison checks which windows
    // appeared, in what order, and whether sending was offered.
    mShown += offerSend ? "error " : "error without send ";
    return mSend;
  }
  std::optional<std::string> AskDetails() override {
    mShown += "details ";
    return mDetails;
  }
  void ShowProgress() override { mShown += "progress "; }
  void HideProgress() override { mShown += "done"; }

  bool mSend;
  std::optional<std::string> mDetails;
  std::string mShown;
};

TEST(CrashReporter, EmptyServerOffersNoUpload) {
  const nurax::test::TempDir dir;
  dir.write("crash.dmp", "nurax crash dump 1\nreason signal\nsignal 11 code 1 address 0x0\nthread 1\nend\n");
  const std::optional<CrashReporterOptions> options =
      ParseCrashReporterArgs({"reporter", "--folder", dir.path().string(), "--server", "", "--product", "P"});
  ASSERT_TRUE(options);
  // The script agrees to send, yet with an empty server the answer must have no effect: neither
  // details nor progress may follow.
  ScriptedWindows windows(true, "unused");
  EXPECT_EQ(RunCrashReporter(*options, windows), 0);
  EXPECT_EQ(windows.mShown, "error without send ");
  // The run leaves a text report next to the dump, here naming signal 11 as an access violation.
  EXPECT_EQ(dir.read("crash.txt").rfind("Exception: Access Violation", 0), 0u);

  // Without windows the report goes to a box, and nothing is sent.
  std::vector<nurax::platform::MessageBoxRequest> shown;
  nurax::platform::set_message_box_handler([&](const nurax::platform::MessageBoxRequest& box) {
    shown.push_back(box);
    return std::optional(nurax::platform::MessageBoxAnswer::ok);
  });
  // Sending is offered, but the base class can only show an OK box, so it must answer false.
  EXPECT_FALSE(CrashReporterWindows().ShowError("Exception: Access Violation", true));
  nurax::platform::set_message_box_handler({});
  // Guards the indexing of `shown[0]` below.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Fatal Error!");
  EXPECT_EQ(shown[0].buttons, nurax::platform::MessageBoxButtons::ok);
  EXPECT_EQ(shown[0].text, "An unexpected error has occured!\n\nException: Access Violation");

  EXPECT_EQ(ParseCrashReporterArgs({"reporter", "--folder", "f", "--demo", "d.dmo"})->mDemoPath, "d.dmo");
  // An option that lacks its value makes the whole parse fail.
  EXPECT_FALSE(ParseCrashReporterArgs({"reporter", "--server"}));
  EXPECT_FALSE(ParseCrashReporterArgs({"reporter", "--product", "P"}));  // no folder
}

// The reporter with windows, answering every box with `answer`; the boxes'
// titles in order.
std::vector<std::string> RunReporterAnswering(const nurax::test::TempDir& dir, const std::string& server,
                                              nurax::platform::MessageBoxAnswer answer, CrashReporterWindows& windows) {
  dir.write("crash.dmp", "nurax crash dump 1\nreason signal\nsignal 11 code 1 address 0x0\nthread 1\nend\n");
  dir.write("crash.dmo", "typed secrets");
  std::vector<std::string> titles;
  // Captures the local `titles` and `answer` by reference, so the handler has to be cleared before
  // this function returns.
  nurax::platform::set_message_box_handler([&](const nurax::platform::MessageBoxRequest& box) {
    titles.push_back(box.title);
    return std::optional(answer);
  });
  const std::optional<CrashReporterOptions> options = ParseCrashReporterArgs(
      {"reporter", "--folder", dir.path().string(), "--server", server, "--demo", dir / "crash.dmo"});
  static_cast<void>(RunCrashReporter(*options, windows));
  nurax::platform::set_message_box_handler({});
  return titles;
}

TEST(CrashReporter, UploadsOnlyWithTheUsersConsentAndCarriesTheirText) {
  const nurax::test::TempDir dir;
  {
    // Close Now sends nothing and asks nothing more.
    test::HttpTestServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    ScriptedWindows windows(false, "unused");
    const std::vector<std::string> titles =
        RunReporterAnswering(dir, server.url(), nurax::platform::MessageBoxAnswer::yes, windows);
    // The handler would have said yes to any box, so the empty list shows that none was raised.
    EXPECT_EQ(titles, std::vector<std::string>{});
    EXPECT_EQ(windows.mShown, "error ");
    EXPECT_FALSE(server.connected());
  }
  {
    // Abort in the details window sends nothing.
    test::HttpTestServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    ScriptedWindows windows(true, std::nullopt);
    const std::vector<std::string> titles =
        RunReporterAnswering(dir, server.url(), nurax::platform::MessageBoxAnswer::yes, windows);
    EXPECT_EQ(titles, std::vector<std::string>{});
    EXPECT_EQ(windows.mShown, "error details ");
    EXPECT_FALSE(server.connected());
  }
  test::HttpTestServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  ScriptedWindows windows(true, "it froze\r\nafter the boss");
  const std::vector<std::string> titles =
      RunReporterAnswering(dir, server.url(), nurax::platform::MessageBoxAnswer::yes, windows);
  // Both boxes carry the same title and both are answered yes before the progress window appears.
  EXPECT_EQ(titles, (std::vector<std::string>{"Error Details", "Error Details"}));
  EXPECT_EQ(windows.mShown, "error details progress done");
  EXPECT_EQ(server.request().rfind("POST /dumps/dump.php HTTP/1.1\r\n", 0), 0u);
  // The line break typed by the user survives as is, and the next delimiter follows directly after
  // the text.
  EXPECT_NE(server.request().find("name=\"usertext\"\r\n\r\nit froze\r\nafter the boss\r\n--"), std::string::npos);
}

TEST(CrashUpload, TheWatcherAbortsTheUpload) {
  test::HttpTestServer server("", true);
  const std::string request = *BuildCrashUploadRequest("127.0.0.1", "", "b");
  HTTPTransfer transfer;
  std::vector<int> asked;
  // The retry callback always agrees, so an abort treated as an ordinary failure would loop
  // forever; returning at all shows that it ends the upload.
  EXPECT_FALSE(UploadCrashReport(
      transfer, server.url(), request, [] { return true; },
      [&](int elapsedMs) {
        asked.push_back(elapsedMs);
        // True for the first two calls and false from the third on, which is why at least three
        // calls are expected.
        return asked.size() < 3;
      }));
  EXPECT_GE(asked.size(), 3u);
  EXPECT_LE(asked.front(), asked.back());
}

}  // namespace
}  // namespace Lark
