// A one-connection HTTP server on the loopback for transfer tests: it reads
// the request head, answers with a scripted response (plain or over TLS with
// a certificate made for "localhost") and closes, or holds the connection.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

struct ssl_ctx_st;

namespace Lark::test {

// A self-signed certificate for "localhost" and 127.0.0.1 with its key, as
// PEM files in a temporary folder; trusting it is pointing SSL_CERT_FILE at
// certificate_file().
class TestCertificate {
 public:
  TestCertificate();
  ~TestCertificate();
  const std::string& certificate_file() const { return mCertificate; }
  const std::string& key_file() const { return mKey; }

 private:
  std::string mFolder;
  std::string mCertificate;
  std::string mKey;
};

class HttpTestServer {
 public:
  // Answers `response`; with hold, keeps the connection open without an
  // answer until the client goes. A certificate makes it speak TLS.
  explicit HttpTestServer(std::string response, bool hold = false, const TestCertificate* tls = nullptr);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  int port() const { return mPort; }
  std::string url(const std::string& host = "127.0.0.1") const;
  // The request received (the head and the body its Content-Length
  // announces); empty when no client came.
  std::string request() const;
  bool connected() const { return mConnected.load(); }

 private:
  void Serve();

  std::string mResponse;
  bool mHold;
  ssl_ctx_st* mTls = nullptr;
  int mListener = -1;
  int mPort = 0;
  std::atomic<bool> mConnected{false};
  std::atomic<bool> mStop{false};
  mutable std::mutex mRequestMutex;
  std::string mRequest;
  std::thread mThread;
};

// A port on the loopback where nothing listens.
int ClosedPort();

}  // namespace Lark::test
