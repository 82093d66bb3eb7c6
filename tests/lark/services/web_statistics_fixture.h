// The statistics tests' set-up: their own settings stores switched on, a
// state file in a temporary folder, a recording transport and helpers that
// write and read "ws.dat" and split request bodies into their fields.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/files/load_stream_file.h"
#include "foundation/stream/stream.h"
#include "lark/services/web_statistics.h"
#include "testkit/temp_dir.h"

namespace nurax::lark::test {

// What the fake transports of one test saw and how they answer.
struct PostRecord {
  std::mutex mutex;
  std::vector<std::string> bodies;
  int transports = 0;
  bool fail = false;
  // Called (outside the lock) before each post is answered.
  std::function<void()> before_answer;

  std::vector<std::string> taken() {
    const std::lock_guard lock(mutex);
    return bodies;
  }
};

class FakeTransport : public StatisticsTransport {
 public:
  explicit FakeTransport(PostRecord& record) : record_(record) {}
  bool post(const std::string& body) override {
    if (record_.before_answer) record_.before_answer();
    const std::lock_guard lock(record_.mutex);
    if (record_.fail) return false;
    record_.bodies.push_back(body);
    return true;
  }

 private:
  PostRecord& record_;
};

inline const Hardware test_hardware{1024, 768, 4096, 4, 6, 1};

class WebStatisticsFixture : public ::testing::Test {
 protected:
  WebStatisticsFixture() {
    user.set<bool>("ws/@enabled", true);
    application.set<std::string>("ws/@host", "stats.example");
    static_cast<void>(application.load_values());
    static_cast<void>(user.load_values());
  }

  WebStatistics::Hooks fake_hooks(Hardware hardware = test_hardware) {
    return {[this]() -> std::unique_ptr<StatisticsTransport> {
              {
                const std::lock_guard lock(posts.mutex);
                ++posts.transports;
              }
              return std::make_unique<FakeTransport>(posts);
            },
            [hardware] { return hardware; }};
  }

  std::unique_ptr<WebStatistics> make(Hardware hardware = test_hardware) {
    auto statistics = std::make_unique<WebStatistics>(settings, fake_hooks(hardware));
    statistics->set_publisher("Tavrisk");
    statistics->set_title("Ostrel");
    statistics->set_language("en");
    statistics->set_version("1.0");
    return statistics;
  }

  // "ws.dat" as stored now; false when it cannot be read whole.
  bool stored(WsState& state) const {
    std::string error;
    return load_stream_file(
               path, io::bad_bit | io::short_bit | io::fail_bit,
               [&state](io::IStream& in) { read_ws_state(in, state); }, error) == StreamFileLoad::whole;
  }

  std::vector<std::string> stored_events() const {
    WsState state;
    EXPECT_TRUE(stored(state));
    return {state.queue.events().begin(), state.queue.events().end()};
  }

  // Writes "ws.dat": the stream header, then what body writes.
  void store(const std::function<void(io::OStream&)>& body) const {
    std::stringbuf buffer(std::ios::out | std::ios::binary);
    io::OStream out(&buffer);
    out.write_header();
    body(out);
    folder.write("ws.dat", buffer.str());
  }

  void store(const WsState& state) const {
    store([&state](io::OStream& out) { write_ws_state(out, state); });
  }

  Config application;
  Config user;
  WebStatisticsSettings settings{application, user};
  nurax::test::TempDir folder;
  std::string path = folder / "ws.dat";
  PostRecord posts;
};

// The event text a test's counters give (game 0, no time passed).
inline std::string event(std::int32_t session, const std::string& tag) { return event_text({session, 0, 0, 0}, tag); }

// The request prefix of the fixture's client.
inline std::string prefix(const std::string& user_id) {
  return request_prefix({user_id, "Tavrisk", "Ostrel", "en", "1.0"});
}

// The encoded events of a body, after checking that they are numbered from
// post0 on.
inline std::vector<std::string> posted_fields(const std::string& body) {
  std::vector<std::string> fields;
  std::size_t at = body.find("&post");
  while (at != std::string::npos) {
    const std::size_t next = body.find("&post", at + 1);
    const std::string field = body.substr(at, next == std::string::npos ? std::string::npos : next - at);
    const std::string name = "&post" + std::to_string(fields.size()) + "=";
    EXPECT_EQ(field.rfind(name, 0), 0u) << field.substr(0, 20);
    fields.push_back(field.substr(name.size()));
    at = next;
  }
  return fields;
}

}  // namespace nurax::lark::test
