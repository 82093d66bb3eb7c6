/*
 * Sends statistics bodies as HTTPS POST requests through one libcurl handle that is set up once
 * and reused. init_curl_global has to succeed first, because make_curl_transport checks the flag
 * it sets and otherwise returns null. The factory fixes all options that stay the same between
 * requests, and post() adds only the body. Failures are logged and reported as false or null, not
 * thrown.
 */
#include "lark/services/curl_transport.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>

#include "lark/lark_log.h"

namespace nurax::lark {

namespace {

// Set once curl_global_init has succeeded.
std::atomic<bool> curl_ready{false};

// The reply is not looked at.
std::size_t discard_reply(char*, std::size_t size, std::size_t count, void*) { return size * count; }

class CurlTransport : public StatisticsTransport {
 public:
  CurlTransport(CURL* handle, curl_slist* headers) : handle_(handle), headers_(headers) {}
  ~CurlTransport() override {
    // The handle goes first, as it still refers to the header list.
    curl_easy_cleanup(handle_);
    curl_slist_free_all(headers_);
  }
  // A copy would release the same handle and list a second time.
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  bool post(const std::string& body) override {
    // The size must be set before the body: libcurl copies at the moment of CURLOPT_COPYPOSTFIELDS
    // and would otherwise stop at the first zero byte.
    curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle_, CURLOPT_COPYPOSTFIELDS, body.c_str());
    const CURLcode result = curl_easy_perform(handle_);
    // This covers the transfer only: an HTTP error status such as 500 also counts as sent, because
    // CURLOPT_FAILONERROR is not set.
    if (result == CURLE_OK) return true;
    web_stats_log.message() << "Statistics not sent: " << curl_easy_strerror(result);
    return false;
  }

 private:
  CURL* handle_;
  curl_slist* headers_;
};

}  // namespace

bool init_curl_global() {
  static std::once_flag once;
  // A failed start is not tried again, since the lambda returns normally and call_once is then
  // done.
  std::call_once(once, [] {
    const CURLcode result = curl_global_init(CURL_GLOBAL_ALL);
    if (result != CURLE_OK) {
      web_stats_log.message() << "libcurl cannot start: " << curl_easy_strerror(result);
      return;
    }
    curl_ready = true;
  });
  return curl_ready.load();
}

std::unique_ptr<StatisticsTransport> make_curl_transport(const CurlTransportOptions& options) {
  if (!curl_ready.load()) {
    web_stats_log.message() << "libcurl was not set up; statistics not sent";
    return nullptr;
  }
  CURL* handle = curl_easy_init();
  if (handle == nullptr) {
    web_stats_log.message() << "no libcurl handle; statistics not sent";
    return nullptr;
  }
  // libcurl would otherwise send "Expect: 100-continue" with larger bodies
  // and wait for an answer the service never gives.
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  // The transport owns the handle and the list from here on, so the early return below releases
  // both.
  auto transport = std::make_unique<CurlTransport>(handle, headers);
  // The options that keep the request private must all hold.
  const bool secured =
      curl_easy_setopt(handle, CURLOPT_URL, options.url.c_str()) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      (options.ca_file.empty() || curl_easy_setopt(handle, CURLOPT_CAINFO, options.ca_file.c_str()) == CURLE_OK);
  if (!secured) {
    web_stats_log.message() << "libcurl refused the HTTPS settings; statistics not sent";
    return nullptr;
  }
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
  // This limit spans the whole request, connecting included: by default, 10 seconds spent
  // connecting leave 20 for the rest.
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, options.timeout_ms);
  // Time-outs on a worker thread must not use signals.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "WebStatistics 1");
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 1L);
  // libcurl does not copy the list, so it has to live as long as the handle uses it.
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  // Without a callback libcurl would write the reply to standard output; returning less than the
  // full size would fail the transfer.
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, discard_reply);
  return transport;
}

}  // namespace nurax::lark
