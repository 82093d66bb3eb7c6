/*
 * A non-blocking IPv4 socket is opened, connected and, for a secure target, wrapped in TLS; after
 * that the same send and receive calls serve both kinds. Each operation is tried first and waits
 * in select only when the socket is not ready. The waits end early with success when the stop flag
 * is set, so code that follows a wait has to look at the flag again. Open must have succeeded
 * before bytes are sent or received, and the destructor frees whatever a partly failed Open left
 * behind.
 */
#include "framework/http/http_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "foundation/log/log.h"
#include "framework/http/http_response_parser.h"

namespace Lark {

namespace {

// Has to stay below 1000, because WaitFor puts the whole step into the microseconds of a timeval:
// 100 ms becomes 100,000.
constexpr int wait_step_ms = 100;

bool IsIpLiteral(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  return inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

}  // namespace

HttpConnection::~HttpConnection() {
  if (mTls != nullptr) SSL_free(mTls);
  if (mContext != nullptr) SSL_CTX_free(mContext);
  // SSL_set_fd leaves the descriptor with its caller, so the socket is closed here for TLS
  // connections too.
  if (mSocket >= 0) ::close(mSocket);
}

int HttpConnection::Open(const HttpTarget& target) {
  mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (mSocket < 0) return http_socket_failed;
  if (mStop.load()) return http_finished;  // the caller's abort decides the result

  // A dotted address is taken as it is; a name is resolved, first answer.
  addrinfo hints{};
  // Asking for IPv4 alone is what makes the copy into a sockaddr_in below valid.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(target.mHost.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return http_resolve_failed;
  }
  sockaddr_in address{};
  std::memcpy(&address, found->ai_addr, sizeof address);
  ::freeaddrinfo(found);
  // The lookup was given no service, so the port is still zero until it is set here.
  address.sin_port = htons(static_cast<std::uint16_t>(target.mPort));

  if (::connect(mSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
    return http_connect_failed;
  }
  // EINPROGRESS only means that connecting has begun. The socket becomes writable when the attempt
  // ends, well or badly, and SO_ERROR then tells which.
  if (!WaitFor(Ready::write)) return http_connect_failed;
  int error = 0;
  socklen_t length = sizeof error;
  if (!mStop.load() && (::getsockopt(mSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)) {
    return http_connect_failed;
  }
  if (target.mSecure && !mStop.load() && !Handshake(target)) return http_connect_failed;
  return http_finished;
}

bool HttpConnection::WaitFor(Ready ready) {
  while (!mStop.load()) {
    // select overwrites the sets, and on Linux the timeout as well, so all three are built anew
    // for each step.
    fd_set wanted;
    fd_set errors;
    FD_ZERO(&wanted);
    FD_ZERO(&errors);
    FD_SET(mSocket, &wanted);
    FD_SET(mSocket, &errors);
    timeval step{0, wait_step_ms * 1000};
    const int got = ::select(mSocket + 1, ready == Ready::read ? &wanted : nullptr,
                             ready == Ready::write ? &wanted : nullptr, &errors, &step);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || FD_ISSET(mSocket, &errors)) {
      // Stays set, so that the owner can still tell a broken socket after Receive has reduced the
      // failure to -1.
      mWaitFailed = true;
      return false;
    }
    if (got > 0 && FD_ISSET(mSocket, &wanted)) return true;
  }
  return true;
}

bool HttpConnection::Handshake(const HttpTarget& target) {
  mContext = SSL_CTX_new(TLS_client_method());
  if (mContext == nullptr) return false;
  SSL_CTX_set_min_proto_version(mContext, TLS1_2_VERSION);
  SSL_CTX_set_verify(mContext, SSL_VERIFY_PEER, nullptr);
  if (SSL_CTX_set_default_verify_paths(mContext) != 1) return false;
  mTls = SSL_new(mContext);
  if (mTls == nullptr || SSL_set_fd(mTls, mSocket) != 1) return false;
  // Partial writes let SSL_write return after a part of the data, and the sender then goes on from
  // the count it got.
  SSL_set_mode(mTls, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // The server name extension carries host names only, so it is left out for a literal address.
  if (!IsIpLiteral(target.mHost) && SSL_ctrl(mTls, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                                             const_cast<char*>(target.mHost.c_str())) != 1)
    return false;
  if (SSL_set1_host(mTls, target.mHost.c_str()) != 1) return false;
  for (;;) {
    const int code = SSL_connect(mTls);
    if (code == 1) return true;
    if (!RetryTls(code)) break;
  }
  // Tells a refused certificate from other handshake failures, for the log text only.
  const long verified = SSL_get_verify_result(mTls);
  nurax::default_log.message() << "HTTPTransfer: TLS with " << target.mHost << " refused: "
                               << (verified != X509_V_OK ? X509_verify_cert_error_string(verified)
                                                         : "handshake failed");
  // OpenSSL's error queue belongs to the thread, and SSL_get_error consults it; leftovers would
  // distort the verdict on a later call.
  ERR_clear_error();
  return false;
}

// The direction comes from OpenSSL, not from the caller: a read may need to write first and the
// reverse. The stop flag is tested after the wait because WaitFor also answers true when stopped.
bool HttpConnection::RetryTls(int code) {
  switch (SSL_get_error(mTls, code)) {
    case SSL_ERROR_WANT_READ:
      return WaitFor(Ready::read) && !mStop.load();
    case SSL_ERROR_WANT_WRITE:
      return WaitFor(Ready::write) && !mStop.load();
    default:
      return false;
  }
}

std::int64_t HttpConnection::Send(std::string_view bytes) {
  if (mTls == nullptr) {
    for (;;) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE. A
      // full socket buffer also gives -1 here, so callers wait for write readiness first.
      const ssize_t sent = ::send(mSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent >= 0 || errno != EINTR) return sent;
    }
  }
  const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), 1u << 30));
  for (;;) {
    const int sent = SSL_write(mTls, bytes.data(), size);
    if (sent > 0) return sent;
    if (!RetryTls(sent)) return -1;
  }
}

std::int64_t HttpConnection::Receive(char* buffer, std::size_t size) {
  for (;;) {
    if (mStop.load()) return -1;
    if (mTls == nullptr) {
      const ssize_t got = ::recv(mSocket, buffer, size, 0);
      if (got >= 0) return got;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      if (!WaitFor(Ready::read)) return -1;
      continue;
    }
    // Reading comes before waiting because OpenSSL may already hold decrypted bytes, which select
    // on the socket cannot see.
    const int got = SSL_read(mTls, buffer, static_cast<int>(std::min<std::size_t>(size, 1u << 30)));
    if (got > 0) return got;
    const int error = SSL_get_error(mTls, got);
    if (error == SSL_ERROR_ZERO_RETURN) return 0;
    if (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) return 0;  // closed without a close notify
    if (!RetryTls(got)) {
      ERR_clear_error();
      return -1;
    }
  }
}

}  // namespace Lark
