/*
 * Builds the HTTP request that carries a crash report as multipart form data; sending it is left
 * to the caller. The steps run in order: CollectCrashUploadParts gathers fields and files,
 * BuildCrashUploadBody joins them with a boundary from MakeCrashUploadBoundary, and
 * BuildCrashUploadRequest puts the headers in front. The body and the request must be given the
 * same boundary, or the server cannot split the parts.
 */
#include "framework/debug/crash_upload.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "foundation/log/log.h"
#include "platform/random.h"
#include "platform/whole_file.h"

namespace Lark {

namespace {

constexpr const char* crlf = "\r\n";
constexpr std::size_t boundary_random_bytes = 12;

// Accepts both kinds of separator and returns a path without one whole: "dumps/a.dmp" gives
// "a.dmp".
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A form-data name or file name goes between double quotes on a header line.
std::string QuotedSafe(std::string text) {
  // A quote would end the name early and a line break would start a new header line, so each
  // becomes an underscore.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '"' || c == '\r' || c == '\n'; }, '_');
  return text;
}

void AddFilePart(std::vector<CrashUploadPart>& parts, const char* name, const std::string& path,
                 const std::string& fileName) {
  std::string bytes, error;
  const nurax::platform::WholeFile read = nurax::platform::read_whole_file(path, crash_upload_file_limit, bytes, error);
  // A file that cannot be read, or is refused for its size, costs only its own part; the rest of
  // the report still goes out.
  if (read != nurax::platform::WholeFile::done) {
    nurax::default_log.message() << "crash upload: '" << path
                                 << "' left out: " << (error.empty() ? std::string("no such file") : error) << '\n';
    return;
  }
  parts.push_back({name, std::move(bytes), fileName});
}

}  // namespace

std::optional<std::string> MakeCrashUploadBoundary() {
  std::array<std::uint8_t, boundary_random_bytes> bytes{};
  if (!nurax::platform::random_bytes(bytes.data(), bytes.size())) {
    nurax::io::log_error.message() << "crash upload: no random source for the form boundary\n";
    return std::nullopt;
  }
  static constexpr char digits[] = "0123456789abcdef";
  // 27 dashes and two hex digits for each of the 12 random bytes make 51 characters, within the 70
  // that multipart allows. The random part makes it very unlikely that the boundary turns up
  // inside a file's bytes.
  std::string boundary(27, '-');
  for (const std::uint8_t byte : bytes) {
    boundary += digits[byte >> 4];
    boundary += digits[byte & 15];
  }
  return boundary;
}

std::vector<CrashUploadPart> CollectCrashUploadParts(const CrashUploadContent& content, bool withDemo, bool withDump) {
  std::vector<CrashUploadPart> parts;
  // A part without a file name is a plain form field; BuildCrashUploadBody gives only the others a
  // content type.
  for (const auto& [name, value] : content.mExtraFields) parts.push_back({name, value, std::nullopt});
  parts.push_back({"prod", content.mProduct, std::nullopt});
  parts.push_back({"version", content.mVersion, std::nullopt});
  parts.push_back({"usertext", content.mUserText, std::nullopt});
  parts.push_back({"errortitle", content.mErrorTitle, std::nullopt});
  parts.push_back({"errortext", content.mErrorText, std::nullopt});
  if (withDemo && !content.mDemoFile.empty()) AddFilePart(parts, "demofile", content.mDemoFile, "error.dmo");
  if (withDump && !content.mDumpFile.empty()) {
    AddFilePart(parts, "dumpfile", content.mDumpFile, BaseName(content.mDumpFile));
  }
  return parts;
}

std::string BuildCrashUploadBody(const std::vector<CrashUploadPart>& parts, const std::string& boundary) {
  std::string body;
  for (const CrashUploadPart& part : parts) {
    body += "--" + boundary + crlf;
    body += "Content-Disposition: form-data; name=\"" + QuotedSafe(part.mName) + "\"";
    if (part.mFileName) body += "; filename=\"" + QuotedSafe(*part.mFileName) + "\"";
    body += crlf;
    if (part.mFileName) body += std::string("Content-Type: application/octet-stream") + crlf;
    // The empty line ends the part's headers. The value follows byte for byte, and the line end
    // after it belongs to the next boundary, not to the value.
    body += crlf;
    body += part.mValue + crlf;
  }
  // The two dashes after the boundary mark the end of the form; with no parts, this line is the
  // whole body.
  body += "--" + boundary + "--" + crlf;
  return body;
}

std::optional<std::string> BuildCrashUploadRequest(const std::string& host, const std::string& body,
                                                   const std::string& boundary) {
  // Allows names, ports and bracketed IPv6 addresses. The host is copied into a header line, so
  // blanks, slashes and line breaks are refused, as is an empty host.
  const bool plain = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
  });
  if (!plain) {
    nurax::io::log_error.message() << "crash upload: the report server is no host name\n";
    return std::nullopt;
  }
  std::string request;
  request += std::string("POST ") + crash_upload_path + " HTTP/1.1" + crlf;
  request += "Content-Type: multipart/form-data; boundary=" + boundary + crlf;
  request += std::string("User-Agent: Mozilla/4.0 (compatible; lark)") + crlf;
  request += "Host: " + host + crlf;
  // Counts bytes, not characters, and must match the body exactly, as the server reads that many
  // after the empty line.
  request += "Content-Length: " + std::to_string(body.size()) + crlf;
  request += std::string("Connection: close") + crlf;
  request += crlf;
  request += body;
  return request;
}

}  // namespace Lark
