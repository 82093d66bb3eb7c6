// The crash report's upload to the report server: a multipart form with the
// product, the report and what the user chose to add, posted through
// HTTPTransfer.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Lark {

inline constexpr const char* crash_upload_path = "/dumps/dump.php";
// A file larger than this is left out of the upload.
inline constexpr std::size_t crash_upload_file_limit = 8 * 1024 * 1024;

struct CrashUploadPart {
  std::string mName;
  std::string mValue;                    // a file part: the file's bytes
  std::optional<std::string> mFileName;  // set for a file part
};

// What a report holds for the upload.
struct CrashUploadContent {
  std::map<std::string, std::string> mExtraFields;  // sent first, by name
  std::string mProduct;
  std::string mVersion;
  std::string mUserText;
  std::string mErrorTitle;
  std::string mErrorText;
  std::string mDemoFile;  // empty: none
  std::string mDumpFile;  // empty: none
};

// Random, so that no file's bytes can close a part early: 27 hyphens and 24
// hexadecimal digits. None when the system's random source fails.
[[nodiscard]] std::optional<std::string> MakeCrashUploadBoundary();

// The parts in their order; the demo and the dump only when asked for and
// readable within crash_upload_file_limit (a file left out is logged), sent
// under their base names only.
std::vector<CrashUploadPart> CollectCrashUploadParts(const CrashUploadContent& content, bool withDemo, bool withDump);

// The form body: every part, then the closing boundary.
std::string BuildCrashUploadBody(const std::vector<CrashUploadPart>& parts, const std::string& boundary);

// The whole request for the host; none, with the reason logged, when the
// host is no plain host name (it goes into a header line).
[[nodiscard]] std::optional<std::string> BuildCrashUploadRequest(const std::string& host, const std::string& body,
                                                                 const std::string& boundary);

}  // namespace Lark
