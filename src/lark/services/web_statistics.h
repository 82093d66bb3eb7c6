// The usage statistics client: events queued on the main thread, kept in
// "ws.dat" and posted in batches over HTTPS by one worker thread at a time;
// off unless the player turns it on and a host is set.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/profile/stopwatch.h"
#include "lark/services/statistics_transport.h"
#include "lark/services/web_statistics_settings.h"
#include "lark/services/web_statistics_text.h"
#include "lark/services/ws_state_file.h"

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::lark {

class WebStatistics {
 public:
  // What a test replaces: the transport (empty: HTTPS through libcurl to the
  // configured host) and the hardware probe (empty: this machine).
  struct Hooks {
    StatisticsTransportFactory transport;
    std::function<Hardware()> hardware;
  };

  // A request holds at most this many events, and no more once its body is
  // longer than max_request_length characters.
  static constexpr int max_request_events = 250;
  static constexpr std::size_t max_request_length = 10000;
  // "#hour" is posted once the total time passes this many seconds.
  static constexpr std::int64_t hour_event_seconds = 4200;
  // A worker is woken this often while the game runs.
  static constexpr std::uint64_t wake_up_ms = 300000;

  explicit WebStatistics(WebStatisticsSettings& settings, Hooks hooks = {});
  // Finishes, and always waits for the worker.
  ~WebStatistics();
  WebStatistics(const WebStatistics&) = delete;
  WebStatistics& operator=(const WebStatistics&) = delete;

  // The process's client over the process's settings, made on first use.
  static WebStatistics& instance();

  // The values every request carries.
  void set_title(std::string title) { title_ = std::move(title); }
  void set_publisher(std::string publisher) { publisher_ = std::move(publisher); }
  void set_version(std::string version) { version_ = std::move(version); }
  void set_language(std::string language) { language_ = std::move(language); }
  // While off, nothing is queued and update does nothing (on at first).
  void set_enabled(bool enabled) { enabled_ = enabled; }

  // With the statistics switched on: loads the state file, counts a new
  // session, queues "#start" and the hardware event, and starts the worker.
  // Switched off, it writes no file and makes no id.
  void start(const std::string& state_path);
  void post_event(const std::string& tag);
  // post_event the first time this text is seen in this state file.
  void post_once(const std::string& tag);
  void heatmap(const std::string& group, const std::string& location, std::int32_t x, std::int32_t y);
  void new_game();
  // Once per update pass: the hour event, the worker's wake-up, the clocks.
  void update();
  // Queues "#exit", saves, sends what one more request holds and waits for
  // the worker; a worker stops after the request it is sending.
  void finish();

  // The game counters inside a saved game ("ws_ingame_data").
  void save_ingame_data(io::OStream& out) const;
  void load_ingame_data(io::IStream& in);

  // Waits until the worker, if any, has ended (main thread).
  void wait_for_worker();

  // For inspection.
  bool started() const { return started_; }
  bool stopping() const { return stop_.load(); }
  std::vector<std::string> queued_events() const;
  std::string user_id() const;
  std::int32_t session() const;

 private:
  bool active() const;
  void load_state();
  void save_state();
  void run_thread();
  void thread_main(const std::string& prefix);

  WebStatisticsSettings& settings_;
  Hooks hooks_;
  // Guards state_ wherever the worker may read it, and the writing of the file.
  mutable std::mutex mutex_;
  WsState state_;
  std::int32_t game_ = 0;
  std::int64_t game_time_ = 0;
  std::int64_t session_time_ = 0;
  std::string title_;
  std::string publisher_;
  std::string language_;
  std::string version_;
  std::string state_path_;
  StatisticsTransportFactory transport_;
  Stopwatch wake_clock_;
  Stopwatch seconds_clock_;
  std::atomic<bool> worker_running_{false};
  std::atomic<bool> stop_{false};
  std::thread worker_;
  bool finished_ = true;
  bool enabled_ = true;
  bool switched_on_ = false;
  bool started_ = false;
};

}  // namespace nurax::lark
