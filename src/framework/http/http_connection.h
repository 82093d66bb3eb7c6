// One TCP connection of a transfer, plain or over TLS with the peer's
// certificate and host name verified. Every wait looks at the transfer's
// stop flag each 100 ms, so another thread can end it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/http/http_url.h"

struct ssl_ctx_st;
struct ssl_st;

namespace Lark {

class HttpConnection {
 public:
  explicit HttpConnection(const std::atomic<bool>& stop) : mStop(stop) {}
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Connects (and for an https target shakes hands); 0, or the result code
  // of the failure: socket, resolving or connecting (TLS refused included).
  [[nodiscard]] int Open(const HttpTarget& target);

  enum class Ready { read, write };
  // Waits until the socket is ready as asked; true at once when the stop
  // flag is set, false for a select error or an error on the socket.
  [[nodiscard]] bool WaitFor(Ready ready);

  // Whether a wait failed (a select error or an error on the socket).
  bool WaitFailed() const { return mWaitFailed; }

  // Sends some of the bytes: how many, or -1 when sending failed.
  [[nodiscard]] std::int64_t Send(std::string_view bytes);
  // Receives up to size bytes: how many, 0 when the server closed the
  // connection, -1 on an error or when stopped.
  [[nodiscard]] std::int64_t Receive(char* buffer, std::size_t size);

 private:
  [[nodiscard]] bool Handshake(const HttpTarget& target);
  // After an OpenSSL call that returned `code`: waits as it asks and answers
  // true to retry the call; false for a failure.
  [[nodiscard]] bool RetryTls(int code);

  const std::atomic<bool>& mStop;
  int mSocket = -1;
  bool mWaitFailed = false;
  ssl_ctx_st* mContext = nullptr;
  ssl_st* mTls = nullptr;
};

}  // namespace Lark
