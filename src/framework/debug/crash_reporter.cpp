/*
 * Runs the reporter process from its arguments to its exit status. RunCrashReporter first has
 * WriteCrashReportFile turn the dump into a report and store it, so the file is attempted before a
 * window opens or anything is sent. With windows and a server, it then gathers the user's text and
 * consent, builds the multipart request and passes it to UploadCrashReport, which blocks while
 * polling the transfer. The user can leave at the error window, the details, the progress window
 * or the retry box.
 */
#include "framework/debug/crash_reporter.h"

#include <chrono>
#include <memory>
#include <thread>

#include "foundation/files/report_file.h"
#include "foundation/log/log.h"
#include "framework/debug/crash_handler.h"
#include "framework/http/http_transfer.h"
#include "framework/http/http_url.h"
#include "platform/message_box.h"
#include "platform/whole_file.h"

namespace Lark {

namespace {

namespace platform = nurax::platform;

constexpr std::size_t max_dump_bytes = 4u << 20;
constexpr const char* connect_failure_text = "Failed to connect to server.";

// An empty folder yields the bare name, relative to the working directory.
std::string JoinFolder(const std::string& folder, const char* name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The file's bytes, empty when it is missing or unreadable (logged).
std::string ReadOptional(const std::string& path, std::size_t limit) {
  std::string bytes, error;
  if (platform::read_whole_file(path, limit, bytes, error) == platform::WholeFile::failed) {
    nurax::io::log_error.message() << "crash reporter: " << error << '\n';
  }
  return bytes;
}

// Any answer other than yes counts as a refusal, so the part asked about is left out.
bool Ask(const std::string& title, const std::string& text) {
  platform::MessageBoxRequest request;
  request.title = title;
  request.text = text;
  request.buttons = platform::MessageBoxButtons::yes_no;
  request.default_button = 1;
  request.icon = platform::MessageBoxIcon::question;
  return platform::show_message_box(request) == platform::MessageBoxAnswer::yes;
}

}  // namespace

// Scanning starts at 1 to skip the program's name. A repeated option overwrites the earlier value.
std::optional<CrashReporterOptions> ParseCrashReporterArgs(const std::vector<std::string>& args) {
  CrashReporterOptions options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--no-windows") {
      options.mShowWindows = false;
      continue;
    }
    std::string* value = name == "--folder"    ? &options.mFolder
                         : name == "--server"  ? &options.mServer
                         : name == "--product" ? &options.mProduct
                         : name == "--version" ? &options.mVersion
                         : name == "--dump"    ? &options.mDumpPath
                         : name == "--demo"    ? &options.mDemoPath
                                               : nullptr;
    // An unknown name and a known one without a following value are refused alike. The value is
    // taken unexamined, so "--folder --server" makes "--server" the folder.
    if (value == nullptr || i + 1 >= args.size()) {
      nurax::io::log_error.message() << "crash reporter: bad argument '" << name << "'\n";
      return std::nullopt;
    }
    *value = args[++i];
  }
  if (options.mFolder.empty()) {
    nurax::io::log_error.message() << "crash reporter: no report folder\n";
    return std::nullopt;
  }
  return options;
}

std::optional<CrashReport> WriteCrashReportFile(const CrashReporterOptions& options) {
  std::string dump, error;
  const std::string dumpPath =
      options.mDumpPath.empty() ? JoinFolder(options.mFolder, crash_dump_file) : options.mDumpPath;
  if (platform::read_whole_file(dumpPath, max_dump_bytes, dump, error) != platform::WholeFile::done) {
    // The error may be empty, in which case the path tells which dump was looked for.
    nurax::io::log_error.message() << "crash reporter: no dump: " << (error.empty() ? dumpPath : error) << '\n';
    return std::nullopt;
  }
  const std::optional<CrashFacts> facts = ParseCrashDump(dump);
  if (!facts) return std::nullopt;  // the parser logged why
  const std::string info = ReadOptional(JoinFolder(options.mFolder, crash_info_file), crash_info_capacity);
  CrashReport report = BuildCrashReport(*facts, info);

  nurax::File file;
  // The closing line end goes into the file alone; the returned text, later shown and uploaded,
  // stays without it.
  const std::string text = report.mText + "\r\n";
  // Binary mode keeps the CR LF pairs as they are. Closing is part of the test because buffered
  // bytes may fail to reach the disk only then.
  if (!nurax::try_open_in_folder(file, options.mFolder, "crash", ".txt",
                                 nurax::file_mode::out | nurax::file_mode::trunc | nurax::file_mode::binary) ||
      file.write(text.data(), text.size()) != text.size() || !file.close_file()) {
    nurax::io::log_error.message() << "crash reporter: \"crash.txt\" not written in '" << options.mFolder << "'\n";
  }
  return report;
}

// `retry` is called without a check and must hold a function, while `waiting` may be empty.
bool UploadCrashReport(HTTPTransfer& transfer, const std::string& server, const std::string& request,
                       const std::function<bool()>& retry, const std::function<bool(int elapsedMs)>& waiting) {
  // Taken once, before the first attempt, so the time runs on through failures and the retry
  // question. If an attempt fails after 3 s and the user takes 10 s to answer, `waiting` next
  // hears about 13000.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    transfer.SendRequest(server, request);
    int result = http_in_progress;
    for (;;) {
      transfer.UpdateStatus();
      result = transfer.GetResult();
      // Idle counts as not yet ended, like in progress.
      if (result != http_in_progress && result != http_idle) break;
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      // Abort does not leave the loop: polling goes on until the transfer reports a final result.
      if (waiting && !waiting(static_cast<int>(elapsed.count()))) transfer.Abort();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (result == http_finished) return true;
    // An aborted upload ends without asking `retry`, since stopping was already the user's choice.
    if (result == http_aborted) return false;
    nurax::default_log.message() << "crash upload to " << SplitHttpUrl(server).mHost << " failed with result " << result
                                 << '\n';
    // The same transfer object is used again, so it is reset before the next SendRequest.
    transfer.Reset();
    if (!retry()) return false;
  }
}

int RunCrashReporter(const CrashReporterOptions& options) {
  const std::unique_ptr<CrashReporterWindows> windows =
      options.mShowWindows ? MakeCrashReporterWindows() : std::make_unique<CrashReporterWindows>();
  return RunCrashReporter(options, *windows);
}

// Status 1 means no usable dump, a request that could not be built or an upload that did not
// succeed, an aborted one included. Declining to send gives 0, and so does a report that could not
// be written to disk.
int RunCrashReporter(const CrashReporterOptions& options, CrashReporterWindows& windows) {
  const std::optional<CrashReport> report = WriteCrashReportFile(options);
  if (!report) return 1;
  if (!options.mShowWindows) return 0;

  // Without a server there is nothing to send, whatever the window answers.
  const bool offerSend = !options.mServer.empty();
  // ShowError stands first so that the report is shown even when there is no server.
  if (!windows.ShowError(report->mText, offerSend) || !offerSend) return 0;
  const HttpTarget target = SplitHttpUrl(options.mServer);
  // The port is named only when it differs from the scheme's own: a secure target on 443 gives the
  // bare host, one on 8443 gives "host:8443". The same text serves the request and the question to
  // the user.
  const bool defaultPort = target.mPort == (target.mSecure ? 443 : 80);
  const std::string host = defaultPort ? target.mHost : target.mHost + ":" + std::to_string(target.mPort);
  const std::optional<std::string> details = windows.AskDetails();
  if (!details) return 0;

  CrashUploadContent content;
  content.mProduct = options.mProduct;
  content.mVersion = options.mVersion;
  content.mUserText = *details;
  content.mErrorTitle = report->mTitle;
  content.mErrorText = report->mText;
  // Chosen by the same rule as in WriteCrashReportFile, so the dump offered is the one the report
  // was built from.
  content.mDumpFile = options.mDumpPath.empty() ? JoinFolder(options.mFolder, crash_dump_file) : options.mDumpPath;
  content.mDemoFile = options.mDemoPath;
  // The report's destination is told with the first question.
  const bool withDump = Ask("Error Details", "The report goes to " + host +
                                                 ". Also send the crash dump? It holds the failing thread's "
                                                 "registers and the top of its stack, which may contain pieces "
                                                 "of your data.");
  const bool withDemo = !content.mDemoFile.empty() &&
                        Ask("Error Details", "Also send the recording of this run? It holds everything you typed.");

  const std::optional<std::string> boundary = MakeCrashUploadBoundary();
  if (!boundary) return 1;
  // The two flags are both bool, demo before dump; swapping them would compile and send the part
  // the user refused. Body and request must share one boundary, or the server could not split the
  // parts.
  const std::string body = BuildCrashUploadBody(CollectCrashUploadParts(content, withDemo, withDump), *boundary);
  const std::optional<std::string> request = BuildCrashUploadRequest(host, body, *boundary);
  if (!request) return 1;
  HTTPTransfer transfer;
  const auto retry = [] {
    platform::MessageBoxRequest box;
    box.title = "Connection Failed";
    box.text = connect_failure_text;
    box.buttons = platform::MessageBoxButtons::retry_cancel;
    box.icon = platform::MessageBoxIcon::warning;
    return platform::show_message_box(box) == platform::MessageBoxAnswer::retry;
  };
  // Stays open across retries, so the retry box can appear while progress is shown; it is hidden
  // once the upload returns, whatever the outcome.
  windows.ShowProgress();
  const bool sent = UploadCrashReport(transfer, options.mServer, *request, retry,
                                      [&windows](int elapsedMs) { return windows.KeepWaiting(elapsedMs); });
  windows.HideProgress();
  return sent ? 0 : 1;
}

}  // namespace Lark
