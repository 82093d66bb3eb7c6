// The statistics over real HTTPS, against the loopback test server.
#include <gtest/gtest.h>

#include "testkit/http_test_server.h"

#include "lark/services/curl_transport.h"
#include "web_statistics_fixture.h"

namespace nurax::lark::test {
namespace {

using Lark::test::HttpTestServer;
using Lark::test::TestCertificate;

class WebStatisticsHttpsTest : public WebStatisticsFixture {
 protected:
  WebStatisticsHttpsTest() { EXPECT_TRUE(init_curl_global()); }

  // The process's transport (libcurl) towards the server, trusting the test
  // certificate when asked to.
  std::unique_ptr<WebStatistics> make_https(const HttpTestServer& server, bool trust) {
    // Replaces the host that the base constructor set, which is why the values are loaded again
    // below before the statistics are made.
    application.set<std::string>("ws/@host", "localhost:" + std::to_string(server.port()));
    if (trust) application.set<std::string>("ws/@ca_file", certificate.certificate_file());
    // Replaces the default of 30, so that the silent server's test ends soon.
    application.set<int>("ws/@timeout", 1);
    static_cast<void>(application.load_values());
    // The empty first hook supplies no fake transport, while the hardware stays fixed so that its
    // event is predictable.
    auto statistics = std::make_unique<WebStatistics>(settings, WebStatistics::Hooks{{}, [] { return test_hardware; }});
    statistics->set_title("Ostrel");
    return statistics;
  }

  TestCertificate certificate;
};

TEST_F(WebStatisticsHttpsTest, PostsTheFormToTheServiceOverVerifiedTls) {
  HttpTestServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, &certificate);
  auto statistics = make_https(server, true);
  statistics->start(path);
  statistics->wait_for_worker();
  const std::string request = server.request();
  EXPECT_EQ(request.rfind("POST /ws/ws.php HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nUser-Agent: WebStatistics 1\r\n"), std::string::npos);
  EXPECT_NE(request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  // libcurl can add "Expect: 100-continue" to larger posts and hold back the body until the server
  // answers it.
  EXPECT_EQ(request.find("Expect:"), std::string::npos);
  EXPECT_TRUE(statistics->queued_events().empty());
  EXPECT_TRUE(stored_events().empty());
}

TEST_F(WebStatisticsHttpsTest, AnUntrustedCertificateSendsNothing) {
  HttpTestServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, &certificate);
  auto statistics = make_https(server, false);
  statistics->start(path);
  statistics->wait_for_worker();
  // The TLS handshake fails before any HTTP is written, so the server sees no request and both
  // start events stay queued.
  EXPECT_TRUE(server.request().empty());
  EXPECT_EQ(statistics->queued_events().size(), 2u);
}

TEST_F(WebStatisticsHttpsTest, ASilentServerDoesNotHangFinish) {
  HttpTestServer server("", true, &certificate);
  auto statistics = make_https(server, true);
  statistics->start(path);
  statistics->finish();  // returns once the time-out ends the request
  // Shows that the request ended by its time-out after a connection was made, not by a refused
  // connection.
  EXPECT_TRUE(server.connected());
  EXPECT_EQ(stored_events().size(), 3u);  // "#start", the hardware and "#exit"
}

}  // namespace
}  // namespace nurax::lark::test
