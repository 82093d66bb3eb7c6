/*
 * Serves one client on a thread of its own, which starts once the socket listens, so the port is
 * known as soon as the constructor returns. That thread takes the client, shakes hands if a
 * certificate was given, gathers the request, then answers or holds. The test's thread shares with
 * it two atomic flags and the request text under a mutex. The destructor raises the stop flag and
 * joins before it frees what the thread uses.
 */
#include "testkit/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace Lark::test {

namespace {

// Binds port 0, so the kernel picks a free port, and reads the choice back into `port`. Throws
// when it cannot listen.
int Listen(int& port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 4) != 0) {
    throw std::runtime_error("test server: cannot listen");
  }
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return listener;
}

// Waits up to a minute for the descriptor to be readable (a client behind
// a window the test drives may be slow to come); false on time-out or when
// the server stops.
bool Readable(int fd, const std::atomic<bool>& stop) {
  // 1200 polls of 50 ms make the minute, and a stop is seen within one poll.
  for (int i = 0; i < 1200 && !stop.load(); ++i) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) return true;
  }
  return false;
}

void AddExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate stands as both issuer and subject, as it signs itself.
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  // Adds a copy at the end, so the extension is still freed here.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

}  // namespace

TestCertificate::TestCertificate() {
  char folder[] = "/tmp/nurax-tls-XXXXXX";
  if (::mkdtemp(folder) == nullptr) throw std::runtime_error("no temporary folder");
  mFolder = folder;
  mCertificate = mFolder + "/cert.pem";
  mKey = mFolder + "/key.pem";

  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  // Versions count from zero: 2 means X.509 v3, which extensions need.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(certificate, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  // Signed last, as the signature covers every field set above.
  X509_sign(certificate, key, EVP_sha256());

  std::FILE* out = std::fopen(mCertificate.c_str(), "w");
  PEM_write_X509(out, certificate);
  std::fclose(out);
  out = std::fopen(mKey.c_str(), "w");
  PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
  X509_free(certificate);
  EVP_PKEY_free(key);
}

TestCertificate::~TestCertificate() {
  std::error_code ignored;
  std::filesystem::remove_all(mFolder, ignored);
}

HttpTestServer::HttpTestServer(std::string response, bool hold, const TestCertificate* tls)
    : mResponse(std::move(response)), mHold(hold) {
  if (tls != nullptr) {
    mTls = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_file(mTls, tls->certificate_file().c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(mTls, tls->key_file().c_str(), SSL_FILETYPE_PEM);
  }
  mListener = Listen(mPort);
  // Started last: Serve uses the listener and the TLS context at once.
  mThread = std::thread([this] { Serve(); });
}

HttpTestServer::~HttpTestServer() {
  mStop = true;
  mThread.join();
  ::close(mListener);
  if (mTls != nullptr) SSL_CTX_free(mTls);
}

std::string HttpTestServer::url(const std::string& host) const {
  return std::string(mTls != nullptr ? "https://" : "http://") + host + ":" + std::to_string(mPort) + "/report";
}

std::string HttpTestServer::request() const {
  const std::lock_guard lock(mRequestMutex);
  return mRequest;
}

void HttpTestServer::Serve() {
  if (!Readable(mListener, mStop)) return;
  const int client = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  // Set before the handshake: a client that refuses the certificate counts as connected, though
  // request() stays empty.
  mConnected = true;
  SSL* tls = nullptr;
  if (mTls != nullptr) {
    tls = SSL_new(mTls);
    SSL_set_fd(tls, client);
    if (SSL_accept(tls) != 1) {
      SSL_free(tls);
      ::close(client);
      return;
    }
  }
  // Either way a result of zero or less means the end or a failure.
  auto read = [&](char* buffer, int size) {
    return tls != nullptr ? SSL_read(tls, buffer, size)
                          : static_cast<int>(::recv(client, buffer, static_cast<std::size_t>(size), 0));
  };
  std::string request;
  char buffer[1024];
  // The head, then the body its Content-Length announces.
  const auto complete = [&request] {
    const std::size_t head = request.find("\r\n\r\n");
    if (head == std::string::npos) return false;
    const std::size_t field = request.find("Content-Length: ");
    // A match past the head lies in the body and announces nothing.
    if (field == std::string::npos || field > head) return true;
    // The blank line takes 4 bytes and the field's name 16. With the head ending at 100 and a
    // length of 5, the request is complete at 109 bytes.
    return request.size() - head - 4 >= std::stoul(request.substr(field + 16));
  };
  // TLS skips the poll, since OpenSSL may already hold decrypted bytes that the socket no longer
  // shows.
  while (!complete() && (tls != nullptr || Readable(client, mStop))) {
    const int got = read(buffer, sizeof buffer);
    if (got <= 0) break;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  {
    // Stored before the answer goes out, so a test that has its response finds the whole request.
    const std::lock_guard lock(mRequestMutex);
    mRequest = request;
  }
  if (mHold) {
    while (!mStop.load()) {
      pollfd p{client, POLLIN, 0};
      // What the client still sends is read and dropped; only its leaving or a stop ends the hold.
      if (::poll(&p, 1, 20) > 0 && read(buffer, sizeof buffer) <= 0) break;  // the client went
    }
  } else if (tls != nullptr) {
    SSL_write(tls, mResponse.data(), static_cast<int>(mResponse.size()));
    // Tells the client that the answer ended here and was not cut off.
    SSL_shutdown(tls);
  } else {
    ::send(client, mResponse.data(), mResponse.size(), MSG_NOSIGNAL);
  }
  if (tls != nullptr) SSL_free(tls);
  ::close(client);
}

// Takes a free port from the kernel and gives it up at once, so a connection to it finds no
// listener of this server.
int ClosedPort() {
  int port = 0;
  const int listener = Listen(port);
  ::close(listener);
  return port;
}

}  // namespace Lark::test
